// The simulated print: camera in front, world colour, emissive frame, the interlaced image on an
// emissive back panel and a glass sheet of cylindrical lenses over it. Lengths in one unit
// (inches); print plane z = 0 centred on the origin, camera at z = -distance looking toward +z.
#pragma once

#include "common/math/SphericalLens.h"
#include "renderer/SceneFactory.h"

#include <QColor>
#include <QString>

#include <expected>

namespace tavrimond {

class DefaultSceneFactory : public SceneFactory {
public:
    // HORIZONTAL turns the whole print by -90 degrees about z (the caller swaps width and height
    // so that the print is built with vertical lenses); any other value leaves it unturned.
    enum LensOrientation : int { VERTICAL = 0, HORIZONTAL = 1 };

    DefaultSceneFactory(const SphericalLens& lens, double cameraDistance, double width, double height,
                        const QString& imagePath, double imageScale, double borderWidth, const QColor& frameColor,
                        const QColor& backgroundColor, LensOrientation orientation);

    // Whether this print can be built at all: each lens arc needs a radius of at least half the
    // lens width, and the camera must stand in front of the print's near edge when it is turned by
    // half the angle of view. Callers check it before handing the factory to a renderer; a factory
    // that fails it leaves the scene empty.
    std::expected<void, QString> validate() const;

    // The image's enlargement along the panel's height when it differs from the one along its
    // width (the constructor's imageScale serves both): a content area cut from a page keeps
    // its own proportions only when each direction gets its own factor.
    void setVerticalImageScale(double scale);

    void populateScene(ccl::Scene* scene) override;

    // Arc samples of one lens: from edge to edge, so that neighbouring lenses meet in their valley.
    static constexpr int SAMPLES_PER_LENS = 16;

private:
    SphericalLens m_lens;
    double m_cameraDistance;
    double m_width;
    double m_height;
    QString m_imagePath;
    double m_imageScale;
    double m_verticalImageScale;
    double m_borderWidth;
    QColor m_frameColor;
    QColor m_backgroundColor;
    LensOrientation m_orientation;
};

} // namespace tavrimond
