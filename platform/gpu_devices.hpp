#pragma once
// Whether the machine has a GPU at all, by the device nodes its drivers open.

// True when dev_dir (the device folder, "/dev") holds a node a GPU driver would use: a DRM render node
// under dri/ (a card node alone is a display without a GPU), or one of NVIDIA's, WSL's or a phone-class
// GPU's own. A machine without any has no GL but one drawn by the CPU.
bool gpu_device_present(const char* dev_dir);

// The device folder the renderer's pick looks in: "/dev". The start benchmark points it at a folder
// made for a case (one holding only a display's card node).
extern const char* gpu_device_folder;
