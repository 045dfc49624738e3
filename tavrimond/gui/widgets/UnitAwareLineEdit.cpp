// Length field that converts between the project's inches and the user's unit.
#include "tavrimond/gui/widgets/UnitAwareLineEdit.h"

#include "common/SessionProperties.h"
#include "common/SessionSettings.h"
#include "tavrimond/gui/widgets/DoubleValidator.h"
#include "tavrimond/gui/widgets/ForeignSeparators.h"

namespace tavrimond {

QString formatValue(double x, int decimals, const QLocale& locale) {
    QString text = locale.toString(x, 'f', decimals);
    const QString group = locale.groupSeparator();
    if (!group.isEmpty())
        text.remove(group);
    const QString point = locale.decimalPoint();
    if (!point.isEmpty() && text.contains(point)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(point.size());
    }
    return text;
}

UnitAwareLineEdit::UnitAwareLineEdit(QWidget* parent) : QLineEdit(parent) {
    // Qt finishes the editing of acceptable text only: what it leaves is the length in use.
    connect(this, &QLineEdit::editingFinished, this, [this] { inUse = value(); });
    if (SessionSettings* settings = SessionSettings::instance()) {
        unit = LengthUnitData::getByName(settings->value(SessionProperties::Options::LENGTH_UNIT).toString());
        connect(settings, &SessionSettings::valueChanged, this, &UnitAwareLineEdit::onSettingChanged);
    }
    applyUnit();
}

void UnitAwareLineEdit::setRange(double minimum, double maximum, int decimals, double placeholderMinimum,
                                 double placeholderMaximum) {
    this->minimum = minimum;
    this->maximum = maximum;
    this->decimals = decimals;
    this->placeholderMinimum = placeholderMinimum;
    this->placeholderMaximum = placeholderMaximum;
    applyUnit();
}

void UnitAwareLineEdit::setValue(const QString& value) {
    inUse = value;
    if (value.isEmpty()) {
        setText(QString());
        return;
    }
    bool ok = false;
    const double inches = value.toDouble(&ok);
    setText(ok ? formatValue(unit->fromInches(inches), decimals, QLocale()) : QString());
}

QString UnitAwareLineEdit::value() const {
    if (text().isEmpty())
        return QString();
    // Read as the validator judges: a group separator makes no number of the text.
    bool ok = false;
    const double shown = ForeignSeparators::refusingGroups(QLocale()).toDouble(text(), &ok);
    if (!ok)
        return QString();
    return QString::number(unit->toInches(shown), 'g', 10);
}

QString UnitAwareLineEdit::currentUnitLabel() const {
    return unit->label();
}

void UnitAwareLineEdit::applyUnit() {
    // setValidator does not take ownership: the field parents its own validators and drops
    // the one it made before (a validator set by someone else is left to its owner).
    auto* previous = qobject_cast<const DoubleValidator*>(validator());
    setValidator(new DoubleValidator(unit->fromInches(minimum), unit->fromInches(maximum), decimals, this));
    if (previous && previous->parent() == this)
        delete previous;
    const QLocale locale;
    setPlaceholderText(
        QStringLiteral("%1 - %2").arg(formatValue(unit->fromInches(placeholderMinimum), decimals, locale),
                                      formatValue(unit->fromInches(placeholderMaximum), decimals, locale)));
}

void UnitAwareLineEdit::onSettingChanged(const QString& key, const QVariant& value) {
    if (key != SessionProperties::Options::LENGTH_UNIT)
        return;
    // A refused text has no length to convert: the field shows the one in use, in the new unit,
    // rather than going empty.
    const QString inches = hasAcceptableInput() ? this->value() : inUse;
    unit = LengthUnitData::getByName(value.toString());
    applyUnit();
    setValue(inches);
    emit unitLabelChanged(unit->label());
}

} // namespace tavrimond
