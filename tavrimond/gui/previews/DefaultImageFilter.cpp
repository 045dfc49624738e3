// The print-page picture shown by the previews.
#include "tavrimond/gui/previews/DefaultImageFilter.h"

#include "common/ImageUtils.h"
#include "data/LayoutUtils.h"

#include <QPainter>

namespace tavrimond {

DefaultImageFilter::DefaultImageFilter(QObject* parent) : ImageFilter(parent) {}

// Disconnects the old model first so that it no longer triggers updates here, then listens to the
// four model signals that can change the page or the grid. The validator gets the same model, and
// the final update validates it and has every preview transform again.
void DefaultImageFilter::setModel(const std::shared_ptr<PrintData>& value) {
    if (model)
        disconnect(model.get(), nullptr, this, nullptr);
    model = value;
    if (model) {
        connect(model.get(), &PrintData::dataChanged, this, &DefaultImageFilter::update);
        connect(model.get(), &PrintData::layoutChanged, this, &DefaultImageFilter::update);
        connect(model.get(), &PrintData::rowsChanged, this, &DefaultImageFilter::update);
        connect(model.get(), &PrintData::colsChanged, this, &DefaultImageFilter::update);
    }
    validator.setModel(model);
    update();
}

void DefaultImageFilter::update() {
    validator.validate();
    emit filterUpdated();
}

// An unchanged value returns early, so previews are not validated and transformed again for
// nothing.
void DefaultImageFilter::setSingleCellMode(bool value) {
    if (value == singleCellMode)
        return;
    singleCellMode = value;
    update();
}

bool DefaultImageFilter::isValid() const { return validator.isValid(); }

// Takes a copy of the validator's errors so that only the returned copy gets the title.
ValidationErrors DefaultImageFilter::getErrors() const {
    ValidationErrors errors = validator.getErrors();
    errors.title = tr("Preview requirements");
    return errors;
}

// A null image is returned when there is no model, no image files, or validation fails, either
// from the last stored result or after validating again.
QImage DefaultImageFilter::transform(const QImage& image) {
    if (!model)
        return ImageUtils::NULL_IMAGE;
    const auto files = model->image() ? model->image()->files() : nullptr;
    if (!files || files->isEmpty() || !validator.isValid())
        return ImageUtils::NULL_IMAGE;
    validator.validate();
    if (!validator.isValid())
        return ImageUtils::NULL_IMAGE;

    // In single-cell mode the grid given to duplicate is 1 by 1.
    const int rows = singleCellMode ? 1 : model->rows();
    const int cols = singleCellMode ? 1 : model->cols();
    const QImage tiled = ImageUtils::duplicate(image, rows, cols);
    const int w = tiled.width();
    const int h = tiled.height();
    if (w <= 0 || h <= 0)
        return ImageUtils::NULL_IMAGE;

    const PageLayout page = LayoutUtils::convert(*model);
    // Page sizes are scaled by 1000 and truncated to whole numbers, e.g. 8.5 becomes 8500, so the
    // ratios below are taken from integers.
    const int totalWidth = int(page.getTotalWidth() * 1000);
    const int totalHeight = int(page.getTotalHeight() * 1000);
    const int contentWidth = int(page.getContentWidth() * 1000);
    const int contentHeight = int(page.getContentHeight() * 1000);
    // The validator keeps the print at least half an inch each way; stay safe all the same.
    if (totalWidth <= 0 || totalHeight <= 0)
        return ImageUtils::NULL_IMAGE;

    // The largest rectangle with the page's proportions inside the tiled image, with the same
    // parity as the image and the content so that the content centres on whole pixels.
    const double f = double(totalWidth) / totalHeight;
    int pageWidth = w;
    int pageHeight = h;
    // Example: a tiled image of 1000x600 and a page of 8500x11000 give f ≈ 0.773 and 1000/600 ≈
    // 1.67 ≥ f. So pageWidth = int(0.773 * 600) = 463 and pageHeight = 600.
    if (double(w) / h >= f)
        pageWidth = int(f * h);
    else
        pageHeight = int(w / f);
    // In C++, % of a negative odd number gives -1, which is still non-zero. In the example, 463 -
    // 1000 = -537 is odd, so pageWidth becomes 464.
    if ((pageWidth - w) % 2 != 0)
        ++pageWidth;
    if ((pageHeight - h) % 2 != 0)
        ++pageHeight;

    // The product is taken in 64 bits so that pixel size times thousandths cannot overflow int.
    // Example: 464 * 7500 / 8500 = 409; 409 - 464 is odd, so contentW becomes 410 and left = (464
    // - 410) / 2 = 27.
    int contentW = int(qint64(pageWidth) * contentWidth / totalWidth);
    int contentH = int(qint64(pageHeight) * contentHeight / totalHeight);
    if ((contentW - pageWidth) % 2 != 0)
        ++contentW;
    if ((contentH - pageHeight) % 2 != 0)
        ++contentH;
    const int left = (pageWidth - contentW) / 2;
    const int top = (pageHeight - contentH) / 2;

    // The white fill is what shows as margins around the content.
    QImage pageImage(pageWidth, pageHeight, QImage::Format_RGB888);
    pageImage.fill(Qt::white);
    // A zero-sized content area leaves a blank white page.
    if (contentW > 0 && contentH > 0) {
        // Aspect ratio is ignored because the content rectangle takes its proportions from the
        // page, not from the tiled image.
        const QImage content = tiled.scaled(contentW, contentH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QPainter painter(&pageImage);
        painter.drawImage(QRect(left, top, contentW, contentH), content);
    }
    return pageImage;
}

} // namespace tavrimond
