// Whether the quilt grid is filled from its top row or from its bottom row.
#pragma once

#include "data/Enum.h"

#include <QObject>

namespace tavrimond {

class QuiltLayout : public Enum<QuiltLayout> {
public:
    QuiltLayout(int id, const QString& name, const QString& label) : Enum(id, name, label) {}

    static const QuiltLayout TOP_DOWN;
    static const QuiltLayout BOTTOM_UP;
};

inline const QuiltLayout QuiltLayout::TOP_DOWN{0, "TOP_DOWN", QObject::tr("Top Down")};
inline const QuiltLayout QuiltLayout::BOTTOM_UP{1, "BOTTOM_UP", QObject::tr("Bottom Up")};

} // namespace tavrimond
