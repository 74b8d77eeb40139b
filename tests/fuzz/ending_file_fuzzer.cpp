// ending.txt as any bytes on disk: the reader leaves only rows in use or free rows and a winner of 0, 1
// or 2, nothing past the read bound changes what it reads, and what it read is written and read back
// unchanged.
#include <cstdint>
#include <cstring>
#include <string>

#include "game/records.hpp"
#include "platform/files.hpp"
#include "platform/status.hpp"
#include "tests/fuzz/fuzz_folder.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    make_fuzz_folder();
    set_records_folder(fuzz_folder().c_str());
    return 0;
}

static bool free_row(const DeathLog& log, int k) {
    return log.player[k] == -1 && log.day[k] == -1 && log.cause[k] == -1 && log.role[k] == -1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    write_fuzz_file("ending.txt", data, size);
    init_records();
    last_game_result.winner = WinnerNone;
    load_ending_file();
    const DeathLog read = last_game_result;
    fuzz_check(read.winner >= WinnerNone && read.winner <= WinnerWerewolves, "winner range");
    for (int k = 0; k < 16; ++k) fuzz_check(death_row_in_use(read, k) || free_row(read, k), "row in use or free");
    fuzz_check(std::memcmp(&death_log, &read, sizeof read) == 0, "the death log is the last game");
    // The bound and the one byte that tells a larger file are all that is read: another tail reads the same.
    if (size > player_file_limit) {
        std::string other(reinterpret_cast<const char*>(data), player_file_limit + 1);
        other += "0001000300020004\r\n";
        write_fuzz_file("ending.txt", reinterpret_cast<const uint8_t*>(other.data()), other.size());
        init_records();
        last_game_result.winner = WinnerNone;
        load_ending_file();
        fuzz_check(std::memcmp(&last_game_result, &read, sizeof read) == 0, "nothing past the bound read");
    }
    fuzz_check(save_ending_file() == S_OK, "save");
    init_records();
    last_game_result.winner = WinnerNone;
    fuzz_check(load_ending_file() == S_OK, "the saved file reads as written");
    fuzz_check(std::memcmp(&last_game_result, &read, sizeof read) == 0, "read back");
    return 0;
}
