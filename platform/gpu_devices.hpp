#pragma once
// Whether the machine has a GPU at all, by the device nodes its drivers open.

// True when dev_dir (the device folder, "/dev") holds a node a GPU driver would use: a DRM render or
// card node under dri/, or one of NVIDIA's, WSL's or a phone-class GPU's own. A machine without any has
// no GL but one drawn by the CPU.
bool gpu_device_present(const char* dev_dir);
