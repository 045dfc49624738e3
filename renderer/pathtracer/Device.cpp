// The device list.
#include "renderer/pathtracer/Device.h"

namespace ccl {

std::vector<DeviceInfo> Device::available_devices(unsigned int mask) {
    if (!(mask & DEVICE_MASK_CPU))
        return {};
    return {DeviceInfo{}};
}

}  // namespace ccl
