// Device nodes of GPU drivers, looked for by name only: opening them is the driver's business.
#include "platform/gpu_devices.hpp"

#include <dirent.h>

#include <cstring>
#include <string>

struct DeviceName {
    const char* folder;  // under the device folder; "" for the folder itself
    const char* prefix;
};

// Under dri/ only a render node means a GPU: display-only drivers (simpledrm, bochs, virtio-gpu without
// 3D, common on virtual machines) make a card node and no render node, and GL there is drawn by the CPU.
static constexpr DeviceName gpu_device_names[] = {
    {"dri", "renderD"},  // DRM render nodes: Mesa's hardware drivers, and the current NVIDIA one
    {"", "nvidia"},      // NVIDIA's own driver (nvidia0, nvidiactl)
    {"", "dxg"},         // WSL's paravirtual GPU
    {"", "kgsl"},        // Adreno
    {"", "mali"},        // Mali
    {"", "galcore"},     // Vivante
};

const char* gpu_device_folder = "/dev";

static bool folder_has_prefix(const std::string& folder, const char* prefix) {
    DIR* d = opendir(folder.c_str());
    if (!d) return false;
    bool found = false;
    const size_t n = std::strlen(prefix);
    while (const dirent* e = readdir(d)) {
        if (std::strncmp(e->d_name, prefix, n) == 0) {
            found = true;
            break;
        }
    }
    closedir(d);
    return found;
}

bool gpu_device_present(const char* dev_dir) {
    for (const DeviceName& name : gpu_device_names) {
        std::string folder = dev_dir;
        if (name.folder[0]) folder += std::string("/") + name.folder;
        if (folder_has_prefix(folder, name.prefix)) return true;
    }
    return false;
}
