// Whether the margins lie inside the print size or are added around it; the ids equal the
// values of MarginsPosition.
#pragma once

#include "data/Enum.h"

#include <QObject>

namespace tavrimond {

class MarginsPositionData : public Enum<MarginsPositionData> {
public:
    MarginsPositionData(int id, const QString& name, const QString& label) : Enum(id, name, label) {}

    static const MarginsPositionData INSIDE;
    static const MarginsPositionData OUTSIDE;
};

inline const MarginsPositionData MarginsPositionData::INSIDE{0, "INSIDE", QObject::tr("Inside")};
inline const MarginsPositionData MarginsPositionData::OUTSIDE{1, "OUTSIDE", QObject::tr("Outside")};

} // namespace tavrimond
