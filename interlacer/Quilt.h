// Quilt image: the views side by side in a grid of equal blocks, row by row, each view scaled
// to the block size; the first row at the top or at the bottom.
#pragma once

#include "common/StatusController.h"
#include "interlacer/Image.h"
#include "interlacer/ImageProvider.h"

#include <cstdint>
#include <memory>

namespace tavrimond {

class QuiltLayout;

class Quilt {
public:
    enum class Layout : int { TopDown = 0, BottomUp = 1 };

    Quilt(std::unique_ptr<ImageProvider> provider, Layout layout, std::uint8_t rows, std::uint8_t cols,
          std::uint16_t blockWidth, std::uint16_t blockHeight);

    void setStatusController(const std::shared_ptr<StatusController>& controller);

    // The quilt at 72 pixels per inch, black where no view goes. An interruption, seen before
    // each view, is reported on the channel and returns the quilt as composed so far. A view
    // that could not be read leaves its block black.
    Image generate();

    // The quilt layout of the project's choice.
    static Layout layoutOf(const QuiltLayout& layout);

private:
    std::shared_ptr<StatusController> statusController;
    std::unique_ptr<ImageProvider> provider;
    Layout layout;
    std::uint8_t rows;
    std::uint8_t cols;
    std::uint16_t blockWidth;
    std::uint16_t blockHeight;
};

} // namespace tavrimond
