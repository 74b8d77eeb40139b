// keyconfig.txt as any bytes on disk: every map entry stays a logical button 0..15, nothing past the
// read bound changes the map, and the map is written and read back unchanged.
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/files.hpp"
#include "platform/input.hpp"
#include "tests/fuzz/fuzz_folder.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    make_fuzz_folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    write_fuzz_file("keyconfig.txt", data, size);
    const std::string path = fuzz_folder() + "keyconfig.txt";
    reset_key_mapping();
    load_key_config_from(path.c_str());
    for (int16_t v : joystick_button_map) fuzz_check(v >= 0 && v <= 15, "map entry range");
    int16_t map[16];
    std::memcpy(map, joystick_button_map, sizeof map);
    // The bound and the one byte that tells a larger file are all that is read: another tail reads the same.
    if (size > player_file_limit) {
        std::string other(reinterpret_cast<const char*>(data), player_file_limit + 1);
        other += " 0309 1504";
        write_fuzz_file("keyconfig.txt", reinterpret_cast<const uint8_t*>(other.data()), other.size());
        reset_key_mapping();
        load_key_config_from(path.c_str());
        fuzz_check(std::memcmp(map, joystick_button_map, sizeof map) == 0, "nothing past the bound read");
    }
    fuzz_check(save_key_config_to(path.c_str()), "save");
    reset_key_mapping();
    load_key_config_from(path.c_str());
    fuzz_check(std::memcmp(map, joystick_button_map, sizeof map) == 0, "read back");
    return 0;
}
