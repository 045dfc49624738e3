// Text field for a length. The project keeps lengths in inches; the user sees and types them in
// the unit of the "length-unit" setting, formatted in the default locale.
#pragma once

#include "data/LengthUnitData.h"

#include <QLineEdit>
#include <QLocale>

namespace tavrimond {

// x in fixed notation with the decimals, in the locale, without group separators and without
// trailing zeros after the decimal point (2.54000 -> 2.54, 254.00000 -> 254, 100 stays 100).
QString formatValue(double x, int decimals, const QLocale& locale);

class UnitAwareLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit UnitAwareLineEdit(QWidget* parent = nullptr);

    // All lengths in inches. The validator accepts minimum..maximum; the placeholder shows
    // placeholderMinimum - placeholderMaximum, both in the displayed unit.
    void setRange(double minimum, double maximum, int decimals, double placeholderMinimum,
                  double placeholderMaximum);

    // value: a length in inches written with a point ("13.22"), as the project records keep it.
    // Empty or unparsable text empties the field. A change of unit converts the text; a text the
    // field refuses is replaced by the length in use.
    void setValue(const QString& value);
    // The content as inches in the records' form (10 significant digits), or "" when the
    // field is empty or does not hold a number.
    QString value() const;

    QString currentUnitLabel() const;

signals:
    // After a change of the unit setting has been applied and the text converted.
    void unitLabelChanged(const QString& label);

private:
    void applyUnit();
    void onSettingChanged(const QString& key, const QVariant& value);

    double minimum = 0.0;
    double maximum = 9999.0;
    double placeholderMinimum = 0.0;
    double placeholderMaximum = 9999.0;
    int decimals = 5;
    const LengthUnitData* unit = &LengthUnitData::INCH;
    // The length the field last took or was set to, in inches: what a refused text leaves in use.
    QString inUse;
};

} // namespace tavrimond
