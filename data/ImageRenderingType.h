// How the simulation screenshot and video render each frame: one view or an anaglyph pair.
#pragma once

#include "data/Enum.h"

#include <QObject>

namespace tavrimond {

class ImageRenderingType : public Enum<ImageRenderingType> {
public:
    ImageRenderingType(int id, const QString& name, const QString& label) : Enum(id, name, label) {}

    static const ImageRenderingType SINGLE_IMAGE;
    static const ImageRenderingType COLOR_ANAGLYPH;
    static const ImageRenderingType GRAYSCALE_ANAGLYPH;
};

// Defined here, in declaration order, so that every program that sees the class also
// registers all its values and list() keeps this order.
inline const ImageRenderingType ImageRenderingType::SINGLE_IMAGE{0, "SINGLE_IMAGE",
                                                                 QObject::tr("Single Image")};
inline const ImageRenderingType ImageRenderingType::COLOR_ANAGLYPH{1, "COLOR_ANAGLYPH",
                                                                   QObject::tr("Color Anaglyph")};
inline const ImageRenderingType ImageRenderingType::GRAYSCALE_ANAGLYPH{2, "GRAYSCALE_ANAGLYPH",
                                                                       QObject::tr("Grayscale Anaglyph")};

} // namespace tavrimond
