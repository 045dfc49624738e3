// Shape of the transition curve with which neighbouring views are blended.
#pragma once

#include "data/Enum.h"

#include <QObject>

namespace tavrimond {

class TransitionType : public Enum<TransitionType> {
public:
    TransitionType(int id, const QString& name, const QString& label) : Enum(id, name, label) {}

    static const TransitionType SMOOTH;
    static const TransitionType PIECEWISE;
};

inline const TransitionType TransitionType::SMOOTH{0, "SMOOTH", QObject::tr("Smooth")};
inline const TransitionType TransitionType::PIECEWISE{1, "PIECEWISE", QObject::tr("Piecewise")};

} // namespace tavrimond
