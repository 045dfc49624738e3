// Assembles the interlacer of the registration strip: a canvas one row high interlaced from the
// generated registration views, which the job copies into the print's margins.
#pragma once

#include "interlacer/Interlacer.h"

#include <cstdint>
#include <memory>

namespace tavrimond {

class RegistrationInterlacerBuilder {
public:
    struct ObjectBuilder {
        Canvas* canvas = nullptr;
        std::uint16_t count = 101;
        double cellSize = 0.0;
        double marginWidth = 0.0;

        std::unique_ptr<Interlacer> build() const;
    };
};

} // namespace tavrimond
