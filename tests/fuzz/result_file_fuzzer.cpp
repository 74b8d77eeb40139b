// result.txt as any bytes on disk: the reader keeps every value in range, nothing past the read bound
// changes what it reads, and what it read is written and read back unchanged.
#include <cstdint>
#include <cstring>
#include <string>

#include "game/records.hpp"
#include "platform/encoding.hpp"
#include "platform/files.hpp"
#include "platform/status.hpp"
#include "tests/fuzz/fuzz_folder.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    make_fuzz_folder();
    set_records_folder(fuzz_folder().c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    write_fuzz_file("result.txt", data, size);
    init_records();
    load_result_file();
    const size_t name_length = std::strlen(player_name);
    fuzz_check(name_length > 0 && name_length <= size_t(player_name_max_bytes), "name length");
    fuzz_check(sjis_clip_length(player_name, sizeof player_name) == name_length, "half a character in the name");
    fuzz_check(std::strcmp(career_stats[0].name, player_name) == 0, "row 0 takes the name");
    for (int i = 0; i < 16; ++i) {
        fuzz_check(career_stats[i].id == i, "row id");
        for (int k = 0; k < stats_counter_count; ++k) {
            const int32_t v = career_stats[i].counters[k];
            fuzz_check(v >= 0 && v <= (k == StatDaysSurvived ? days_survived_limit : counter_limit), "counter range");
        }
    }
    char name[128];
    CharacterStats rows[16];
    std::memcpy(name, player_name, sizeof name);
    std::memcpy(rows, career_stats, sizeof rows);
    // The bound and the one byte that tells a larger file are all that is read: another tail reads the same.
    if (size > player_file_limit) {
        std::string other(reinterpret_cast<const char*>(data), player_file_limit + 1);
        other += "0000" + std::string(94, '1') + "\r\n";
        write_fuzz_file("result.txt", reinterpret_cast<const uint8_t*>(other.data()), other.size());
        init_records();
        load_result_file();
        fuzz_check(std::memcmp(name, player_name, sizeof name) == 0, "nothing past the bound read: name");
        fuzz_check(std::memcmp(rows, career_stats, sizeof rows) == 0, "nothing past the bound read: rows");
    }
    fuzz_check(save_result_file() == S_OK, "save");
    init_records();
    fuzz_check(load_result_file() == S_OK, "the saved file reads as written");
    fuzz_check(std::memcmp(name, player_name, sizeof name) == 0, "name read back");
    fuzz_check(std::memcmp(rows, career_stats, sizeof rows) == 0, "rows read back");
    return 0;
}
