// The look for a GPU's device nodes, on device folders made for each case.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gpu_devices.hpp"

namespace {

// Entries are made relative to the case's root folder.
struct Case {
    const char* name;
    std::vector<std::string> entries;  // files, or folders when they end in '/'
    bool gpu;
};

// Each case builds a fresh device folder and asks gpu_device_present about it. Under dri/, only a
// renderD node counts, and card nodes alone do not. At the top level, nvidia0 or nvidiactl, dxg
// and mali0 each count. A render node outside dri/ and names that only resemble these do not
// count.
TEST(GpuDevices, FoundByTheNodesOfGpuDrivers) {
    const Case cases[] = {
        {"a machine without a GPU", {"null", "tty0", "shm/", "fuse", "kvm", "loop0"}, false},
        {"an empty dri folder", {"null", "dri/"}, false},
        {"dri with only its by-path folder", {"dri/", "dri/by-path/"}, false},
        {"a render node", {"dri/", "dri/renderD128"}, true},
        {"a card node beside its render node", {"dri/", "dri/card0", "dri/renderD128"}, true},
        {"a display-only driver's card node, no render node", {"dri/", "dri/card0"}, false},
        {"two display-only card nodes and their by-path links", {"dri/", "dri/card0", "dri/card1", "dri/by-path/"}, false},
        {"a card node beside NVIDIA's own driver", {"dri/", "dri/card0", "nvidia0", "nvidiactl"}, true},
        {"a render node outside dri", {"renderD128", "card0"}, false},
        {"NVIDIA's own driver", {"nvidia0", "nvidiactl"}, true},
        {"NVIDIA's control node alone", {"nvidiactl"}, true},
        {"WSL's GPU", {"dxg"}, true},
        {"a Mali GPU", {"mali0"}, true},
        {"names that only resemble", {"nvidi", "dx", "dri/render", "dri/crd0"}, false},
    };
    const std::filesystem::path root = std::filesystem::path(TEST_TMP_DIR) / "gpu_devices";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the root keeps one case's entries out of the next.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        for (const std::string& e : c.entries) {
            if (e.back() == '/') std::filesystem::create_directories(root / e);
            else std::ofstream(root / e).put('\0');
        }
        EXPECT_EQ(gpu_device_present(root.c_str()), c.gpu);
    }
    std::filesystem::remove_all(root);
    // A root that does not exist reports no GPU.
    EXPECT_FALSE(gpu_device_present((root / "none").c_str()));
}

}  // namespace
