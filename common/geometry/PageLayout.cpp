// Page geometry of a print: quarter turn and diagnostic text.
#include "common/geometry/PageLayout.h"

namespace tavrimond {

// Builds a new layout and leaves this one unchanged; rotating twice gives back the same six
// values.
PageLayout PageLayout::rotate() const {
    PageLayout turned;
    turned.totalWidth = totalHeight;
    turned.totalHeight = totalWidth;
    turned.marginWidth = marginHeight;
    turned.marginHeight = marginWidth;
    turned.contentWidth = contentHeight;
    turned.contentHeight = contentWidth;
    return turned;
}

QString PageLayout::toString() const {
    // Six significant digits in 'g' format: 8.5 prints as "8.5" but 1234567 as "1.23457e+06",
    // which is enough for diagnostics but cannot be read back exactly.
    const auto n = [](double v) { return QString::number(v, 'g', 6); };
    return QStringLiteral("PageLayout: {totalWidth:") + n(totalWidth) + QStringLiteral(", totalHeight:") +
           n(totalHeight) + QStringLiteral(", marginWidth:") + n(marginWidth) + QStringLiteral(", marginHeight:") +
           n(marginHeight) + QStringLiteral(", contentWidth:") + n(contentWidth) +
           QStringLiteral(", contentHeight:") + n(contentHeight) + QStringLiteral("}");
}

} // namespace tavrimond
