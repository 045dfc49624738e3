// Margin proportion lock of the print panel.
#include "tavrimond/gui/forms/MarginProportionLock.h"

namespace tavrimond {

namespace {

// Record numbers use "." whatever the user's locale; a text that is no number counts as 0.
double toNumber(const QString& text) {
    return text.toDouble();
}

// Six significant digits in general form: 0.8333333 is stored as "0.833333", and 12345678 as
// "1.23457e+07".
QString toRecordText(double value) {
    return QString::number(value, 'g', 6);
}

} // namespace

bool MarginProportionLock::accepts(const QString& margin, const QString& companionSize) {
    if (margin.isEmpty() || companionSize.isEmpty())
        return true;
    const double m = toNumber(margin);
    // A margin of 0 or less, including text that reads as 0, always passes; otherwise twice the
    // margin must stay below the size: "4.9" beside "10" passes (9.8 < 10), "5" does not.
    return m <= 0 || 2 * m < toNumber(companionSize);
}

double MarginProportionLock::companionMargin(double size, double otherSize, double margin) {
    // The content's length along size, scaled onto the other side by the print's ratio: with size
    // 20, otherSize 10 and margin 2 it is 16 × 0.5 = 8, leaving a companion of (10 − 8) / 2 = 1.
    const double content = (size - 2 * margin) * (otherSize / size);
    if (content < 0)
        return otherSize * 0.5;
    const double other = (otherSize - content) * 0.5;
    // A negative margin makes the content longer than otherSize; the negative companion that would
    // give is raised to 0.
    return other < 0 ? 0 : other;
}

void MarginProportionLock::updateHeights(PrintData& print) {
    if (print.marginsPosition() != MarginsPositionData::INSIDE || print.marginWidth().isEmpty())
        return;
    const double width = toNumber(print.width());
    const double height = toNumber(print.height());
    // This also keeps size, a divisor in companionMargin, away from zero.
    if (!(width > 0 && height > 0))
        return;
    print.setMarginHeight(toRecordText(companionMargin(width, height, toNumber(print.marginWidth()))));
}

void MarginProportionLock::updateWidths(PrintData& print) {
    if (print.marginsPosition() != MarginsPositionData::INSIDE || print.marginHeight().isEmpty())
        return;
    const double width = toNumber(print.width());
    const double height = toNumber(print.height());
    if (!(width > 0 && height > 0))
        return;
    print.setMarginWidth(toRecordText(companionMargin(height, width, toNumber(print.marginHeight()))));
}

} // namespace tavrimond
