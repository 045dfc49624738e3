// Render devices: this renderer has one, the CPU with all its cores.
#pragma once

#include <string>
#include <vector>

namespace ccl {

enum DeviceType { DEVICE_NONE = 0, DEVICE_CPU };

enum DeviceTypeMask : unsigned int { DEVICE_MASK_CPU = 1u << DEVICE_CPU, DEVICE_MASK_ALL = ~0u };

struct DeviceInfo {
    DeviceType type = DEVICE_CPU;
    std::string description = "CPU";
    std::string id = "CPU";
};

class Device {
public:
    static std::vector<DeviceInfo> available_devices(unsigned int mask = DEVICE_MASK_ALL);
};

}  // namespace ccl
