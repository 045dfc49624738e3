// Unit in which the user interface shows lengths; the name is the "length-unit" setting.
#pragma once

#include "data/Enum.h"

class LengthUnitData : public Enum<LengthUnitData> {
public:
    LengthUnitData(int id, const QString& name, const QString& label) : Enum(id, name, label) {}

    static const LengthUnitData CM;
    static const LengthUnitData INCH;

    // The unit whose name equals the text exactly (case-sensitive); INCH for any other text.
    static const LengthUnitData& getByName(const QString& name);

    // Inches into this unit and back; every unit other than INCH counts as centimetres.
    double fromInches(double x) const;
    double toInches(double x) const;
};

inline const LengthUnitData LengthUnitData::CM{0, "cm", "cm"};
inline const LengthUnitData LengthUnitData::INCH{1, "inch", "in"};
