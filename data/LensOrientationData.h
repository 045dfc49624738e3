// Orientation of the lenses of the sheet.
#pragma once

#include "data/Enum.h"

#include <QObject>

namespace tavrimond {

// There are two registered orientations with ids 0 and 1. Their names stay untranslated, while
// their labels go through QObject::tr.
class LensOrientationData : public Enum<LensOrientationData> {
public:
    LensOrientationData(int id, const QString& name, const QString& label) : Enum(id, name, label) {}

    static const LensOrientationData HORIZONTAL;
    static const LensOrientationData VERTICAL;
};

inline const LensOrientationData LensOrientationData::HORIZONTAL{0, "HORIZONTAL", QObject::tr("Horizontal")};
inline const LensOrientationData LensOrientationData::VERTICAL{1, "VERTICAL", QObject::tr("Vertical")};

} // namespace tavrimond
