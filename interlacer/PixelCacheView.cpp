// Row access through a GraphicsMagick cache view of one's own.
#include "interlacer/PixelCacheView.h"

#include "interlacer/Image.h"

namespace tavrimond {

namespace {

// Builds the message from the exception's reason, or from the fallback when it has none, with any
// description added in parentheses, as in "reason (description)".
QString describe(const MagickLib::ExceptionInfo& exception, const char* fallback) {
    QString text = exception.reason != nullptr ? QString::fromUtf8(exception.reason) : QString::fromUtf8(fallback);
    if (exception.description != nullptr)
        text += QStringLiteral(" (%1)").arg(QString::fromUtf8(exception.description));
    return text;
}

} // namespace

PixelCacheView::PixelCacheView(const Image& source)
    : image(const_cast<MagickLib::Image*>(source.magick().constImage())) {
    if (image != nullptr)
        view = MagickLib::OpenCacheView(image);
    // This covers both a null image and a failed open; afterwards read and edit return null and
    // sync returns false.
    if (view == nullptr)
        lastError = QStringLiteral("cannot open a view of the pixel cache");
}

PixelCacheView::~PixelCacheView() {
    if (view != nullptr)
        MagickLib::CloseCacheView(view);
}

const MagickLib::PixelPacket* PixelCacheView::read(unsigned int x, unsigned int y, unsigned int width,
                                                   unsigned int height) {
    if (view == nullptr)
        return nullptr;
    // Each call initialises and destroys its own exception record, so lastError changes only on
    // failure, and a later success leaves the previous message in place.
    MagickLib::ExceptionInfo exception;
    MagickLib::GetExceptionInfo(&exception);
    const MagickLib::PixelPacket* pixels =
        MagickLib::AcquireCacheViewPixels(view, static_cast<long>(x), static_cast<long>(y), width, height, &exception);
    if (pixels == nullptr)
        lastError = describe(exception, "cannot read pixels");
    MagickLib::DestroyExceptionInfo(&exception);
    return pixels;
}

MagickLib::PixelPacket* PixelCacheView::edit(unsigned int x, unsigned int y, unsigned int width, unsigned int height) {
    if (view == nullptr)
        return nullptr;
    MagickLib::ExceptionInfo exception;
    MagickLib::GetExceptionInfo(&exception);
    MagickLib::PixelPacket* pixels =
        MagickLib::GetCacheViewPixels(view, static_cast<long>(x), static_cast<long>(y), width, height, &exception);
    if (pixels == nullptr)
        lastError = describe(exception, "cannot access pixels");
    MagickLib::DestroyExceptionInfo(&exception);
    return pixels;
}

bool PixelCacheView::sync() {
    if (view == nullptr)
        return false;
    MagickLib::ExceptionInfo exception;
    MagickLib::GetExceptionInfo(&exception);
    // Anything other than MagickPass counts as a failed store, and the edited pixels are not known
    // to have reached the image.
    const bool stored = MagickLib::SyncCacheViewPixels(view, &exception) == MagickPass;
    if (!stored)
        lastError = describe(exception, "cannot store pixels");
    MagickLib::DestroyExceptionInfo(&exception);
    return stored;
}

} // namespace tavrimond
