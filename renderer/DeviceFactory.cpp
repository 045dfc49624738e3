// Render device choice.
#include "renderer/DeviceFactory.h"

namespace tavrimond {

// Queries the available devices and keeps the first CPU one among them.
ccl::DeviceInfo DeviceFactory::deviceInfo() { return firstCpuDevice(ccl::Device::available_devices(0xFFFFFFFFu)); }

ccl::DeviceInfo DeviceFactory::firstCpuDevice(const std::vector<ccl::DeviceInfo>& devices) {
    for (const ccl::DeviceInfo& device : devices)
        if (device.type == ccl::DEVICE_CPU)
            return device;
    // With no CPU device listed the caller still gets a value: a default-constructed info.
    return ccl::DeviceInfo{};
}

} // namespace tavrimond
