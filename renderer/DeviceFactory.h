// Choice of the render device: the first CPU device.
#pragma once

#include "renderer/pathtracer/Device.h"

#include <vector>

namespace tavrimond {

class DeviceFactory {
public:
    static ccl::DeviceInfo deviceInfo();
    // The first CPU device of a list; a default (CPU) device when the list has none.
    static ccl::DeviceInfo firstCpuDevice(const std::vector<ccl::DeviceInfo>& devices);
};

} // namespace tavrimond
