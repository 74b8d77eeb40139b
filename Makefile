# Two commands: `make run` builds and starts the game, `make test` builds and runs the tests.
# Both install what is missing first. The game runs in play/, which keeps the player's files
# (keyconfig.txt, result.txt, ending.txt) when the build directory is removed.

BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps build run test test-sanitize bench clean

all: build

deps:
	@sh tools/install_deps.sh

build: deps
	@cmake -S . -B $(BUILD) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@mkdir -p play/wav
	@cp -u $(BUILD)/wav/*.wav play/wav/ 2>/dev/null || true
	@cd play && ../$(BUILD)/quorlith

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	@cmake -S . -B build-sanitize -DSANITIZE=ON >/dev/null
	@cmake --build build-sanitize -j $(JOBS)
	@cd build-sanitize && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j $(JOBS)

bench: build
	@$(BUILD)/bench/frame_bench
	@$(BUILD)/bench/game_bench
	@sh bench/start_times.sh $(BUILD) 7

clean:
	@rm -rf $(BUILD) build-sanitize
