/*
 * Composes the views of an image provider into one image of cols × rows blocks, each block
 * blockWidth × blockHeight pixels. The constructor takes ownership of the provider and starts with
 * a status controller of its own, which setStatusController can replace with a shared one so that
 * the caller sees progress and can interrupt. generate places the views left to right within a row
 * and row after row, scaling each view to the block. For BottomUp, row r is counted from the
 * bottom. It stops early when the provider runs out of images or when an interruption is seen.
 */
#include "interlacer/Quilt.h"

#include "common/StatusBuilder.h"
#include "data/QuiltLayout.h"

#include <QDebug>

namespace tavrimond {

Quilt::Quilt(std::unique_ptr<ImageProvider> provider, Layout layout, std::uint8_t rows, std::uint8_t cols,
             std::uint16_t blockWidth, std::uint16_t blockHeight)
    : statusController(std::make_shared<StatusController>()), provider(std::move(provider)), layout(layout),
      rows(rows), cols(cols), blockWidth(blockWidth), blockHeight(blockHeight) {}

// A null controller is ignored, so statusController is never null and generate calls it without
// checks.
void Quilt::setStatusController(const std::shared_ptr<StatusController>& controller) {
    if (controller)
        statusController = controller;
}

Quilt::Layout Quilt::layoutOf(const QuiltLayout& value) {
    // Every value other than TOP_DOWN maps to BottomUp.
    return value == QuiltLayout::TOP_DOWN ? Layout::TopDown : Layout::BottomUp;
}

Image Quilt::generate() {
    // Example: 3 cols of 400 pixels and 2 rows of 300 pixels give a 1200 × 600 image.
    Image quilt(unsigned(cols) * blockWidth, unsigned(rows) * blockHeight);
    quilt.setColor(Color(0, 0, 0));
    // A zero row count, column count or block size gives an empty image, and returning here keeps
    // the provider from being read at all.
    if (quilt.getWidth() == 0 || quilt.getHeight() == 0)
        return quilt; // nothing to compose into (the caller tells why)

    const std::uint16_t n = provider->getNumberOfImages();
    std::uint16_t v = 0;
    // Both loops also stop when the views run out: with 5 views in a 3 × 2 grid, the sixth block
    // stays black.
    for (unsigned int r = 0; r < rows && v < n; ++r) {
        for (unsigned int c = 0; c < cols && v < n; ++c) {
            if (statusController->isInterrupted()) {
                statusController->setStatus(StatusBuilder::builder()
                                                ->setMessage(QObject::tr("Interrupted"))
                                                ->setInterruptible(true)
                                                ->setState(Status::INTERRUPTED)
                                                ->build());
                return quilt;
            }
            statusController->setStatus(
                StatusBuilder::builder()
                    ->setValue(static_cast<unsigned char>(v * 100 / n))
                    ->setDescription(QObject::tr("Generating quilt"))
                    ->setMessage(QObject::tr("Processing image %1 of %2").arg(v + 1).arg(n))
                    ->setInterruptible(true)
                    ->setState(Status::RUNNING)
                    ->build());
            std::unique_ptr<Image> view = provider->getImage(v);
            if (view && view->getWidth() > 0 && view->getHeight() > 0) {
                view->scale(blockWidth, blockHeight, nullptr);
                // For BottomUp with rows = 3, r = 0 lands in block row 2, so the first views fill
                // the bottom row.
                const unsigned int row = layout == Layout::TopDown ? r : rows - r - 1;
                quilt.composite(*view, c * blockWidth, row * blockHeight);
            } else {
                qWarning().noquote() << QStringLiteral("Quilt: %1 has no pixels, its block stays black")
                                            .arg(provider->getImageName(v));
            }
            ++v;
        }
    }
    return quilt;
}

} // namespace tavrimond
