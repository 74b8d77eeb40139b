# Two commands: `make run` builds and starts the game, `make test` builds and runs the tests.
# Both install what is missing first. The game runs in play/, which keeps the player's files
# (keyconfig.txt, result.txt, ending.txt) when the build directory is removed.

BUILD ?= build
JOBS ?= $(shell nproc)

# The makes that cmake --build starts run below this one, so each would print its "Entering
# directory" and "Leaving directory" lines; they say nothing here. Their errors still show.
MAKEFLAGS += --no-print-directory

.PHONY: all deps build run test test-sanitize bench fuzz clean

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

# The tests are not part of the game's build: built here, before they run.
test: build
	@cmake --build $(BUILD) -j $(JOBS) --target test_programs
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	@cmake -S . -B build-sanitize -DSANITIZE=ON >/dev/null
	@cmake --build build-sanitize -j $(JOBS) --target all test_programs
	@cd build-sanitize && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j $(JOBS)

# The readers of keyconfig.txt, result.txt and ending.txt under libFuzzer, built with clang (installed
# here: `make test` never needs it) in build-fuzz/, each run for FUZZ_SECONDS. The corpus grows in
# build-fuzz/corpus/; a finding is written to the working directory as crash-* and stops the run.
FUZZ_SECONDS ?= 180
FUZZ_TARGETS = result_file ending_file key_config

fuzz: deps
	@sh tools/install_deps.sh fuzz
	@CXX=clang++ cmake -S . -B build-fuzz -DFUZZ=ON >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target $(addsuffix _fuzzer,$(FUZZ_TARGETS))
	@for t in $(FUZZ_TARGETS); do \
		mkdir -p build-fuzz/corpus/$$t; \
		build-fuzz/tests/fuzz/$${t}_fuzzer -max_total_time=$(FUZZ_SECONDS) -max_len=8192 \
			build-fuzz/corpus/$$t tests/fuzz/seeds/$$t || exit 1; \
	done

# The benchmarks run with only the programs of tools/debian_packages.txt on their PATH (as the tests
# do), those in a window on a virtual screen when there is no display. Every virtual screen of the tests
# and benchmarks runs with -noreset: Xvfb otherwise resets when its last client leaves, and drops a
# connection made during the reset.
VIRTUAL_SCREEN = $(if $(DISPLAY),,xvfb-run -a -s "-screen 0 1024x768x24 -noreset")

bench: build
	@cmake --build $(BUILD) -j $(JOBS) --target bench_programs
	@sh tools/check_programs.sh --links $(BUILD)/listed_programs tools/debian_packages.txt
	@export PATH="$(abspath $(BUILD))/listed_programs"; \
	$(BUILD)/bench/frame_bench && \
	$(BUILD)/bench/game_bench && \
	$(VIRTUAL_SCREEN) sh bench/start_times.sh $(BUILD) 7 && \
	sh bench/renderer_pick.sh $(BUILD) 9 && \
	cd $(BUILD) && $(VIRTUAL_SCREEN) ./bench/memory_bench && \
	./bench/village_report 1000

clean:
	@rm -rf $(BUILD) build-sanitize build-fuzz
