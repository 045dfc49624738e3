// A private view of an image's pixel cache, so that several threads can read an image, or write
// separate rows of it, at once; rows are handed out whole instead of one pixel per call.
#pragma once

#include <Magick++.h>

#include <QString>

namespace tavrimond {

class Image;

class PixelCacheView {
public:
    // Opens a view on the image; writes need the image made private first (Image::magick()
    // .modifyImage()) and on one thread, before other threads open their views.
    explicit PixelCacheView(const Image& image);
    ~PixelCacheView();
    PixelCacheView(const PixelCacheView&) = delete;
    PixelCacheView& operator=(const PixelCacheView&) = delete;

    bool isValid() const { return view != nullptr; }
    // Pixels of the region for reading, valid until the next call on this view; null on failure.
    const MagickLib::PixelPacket* read(unsigned int x, unsigned int y, unsigned int width, unsigned int height);
    // Pixels of the region for writing; sync() stores them. Null on failure.
    MagickLib::PixelPacket* edit(unsigned int x, unsigned int y, unsigned int width, unsigned int height);
    bool sync();
    // The GraphicsMagick reason of the last failure.
    QString error() const { return lastError; }

private:
    MagickLib::Image* image = nullptr;
    MagickLib::ViewInfo* view = nullptr;
    QString lastError;
};

} // namespace tavrimond
