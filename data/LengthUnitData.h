// Unit in which the user interface shows lengths; the name is the "length-unit" setting.
#pragma once

#include "data/Enum.h"

namespace tavrimond {

class LengthUnitData : public Enum<LengthUnitData> {
public:
    LengthUnitData(int id, const QString& name, const QString& label) : Enum(id, name, label) {}

    static const LengthUnitData CM;
    static const LengthUnitData INCH;

    class Registered;

    // The registered unit whose name equals the text exactly (case-sensitive); INCH for any
    // other text. Never null: the result reads like a pointer to the registered value and like
    // the value itself.
    static Registered getByName(const QString& name);

    // Inches into this unit and back; every unit other than INCH counts as centimetres.
    double fromInches(double x) const;
    double toInches(double x) const;
};

// A registered unit as getByName hands it out: usable as a const pointer (->, *, comparison
// with an address) and as a const reference to the value (its accessors, its address,
// conversion).
class LengthUnitData::Registered {
public:
    explicit Registered(const LengthUnitData& unit) : m_unit(&unit) {}

    operator const LengthUnitData*() const { return m_unit; }
    operator const LengthUnitData&() const { return *m_unit; }
    const LengthUnitData* operator->() const { return m_unit; }
    const LengthUnitData& operator*() const { return *m_unit; }
    // The address of the registered value, as for a reference to it.
    const LengthUnitData* operator&() const { return m_unit; }

    int id() const { return m_unit->id(); }
    QString name() const { return m_unit->name(); }
    QString label() const { return m_unit->label(); }
    double fromInches(double x) const { return m_unit->fromInches(x); }
    double toInches(double x) const { return m_unit->toInches(x); }

    friend bool operator==(const Registered& a, const Registered& b) { return a.m_unit == b.m_unit; }
    friend bool operator==(const Registered& a, const LengthUnitData* b) { return a.m_unit == b; }
    friend bool operator==(const Registered& a, const LengthUnitData& b) { return *a.m_unit == b; }

private:
    const LengthUnitData* m_unit;
};

inline const LengthUnitData LengthUnitData::CM{0, "cm", "cm"};
inline const LengthUnitData LengthUnitData::INCH{1, "inch", "in"};

} // namespace tavrimond
