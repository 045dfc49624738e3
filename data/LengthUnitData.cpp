// Length-unit lookup and inch conversions.
#include "data/LengthUnitData.h"

namespace tavrimond {

namespace {
constexpr double CM_PER_INCH = 2.54;
}

LengthUnitData::Registered LengthUnitData::getByName(const QString& name) {
    const LengthUnitData* unit = findByName(name);
    return Registered(unit ? *unit : INCH);
}

double LengthUnitData::fromInches(double x) const {
    // Anything other than INCH multiplies by 2.54, so 3 inches gives 7.62 in CM.
    return id() == INCH.id() ? x : x * CM_PER_INCH;
}

double LengthUnitData::toInches(double x) const {
    // Dividing by 2.54 undoes fromInches, so 7.62 cm gives back 3 inches.
    return id() == INCH.id() ? x : x / CM_PER_INCH;
}

} // namespace tavrimond
