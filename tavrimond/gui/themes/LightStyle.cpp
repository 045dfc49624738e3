// Light look.
#include "tavrimond/gui/themes/LightStyle.h"

#include "tavrimond/gui/themes/ThemeUtils.h"

namespace tavrimond {

void LightStyle::polish(QApplication* application) {
    ThemeUtils::applyStyleSheet(application, QStringLiteral(":/icons/light-style/style.qss"));
}

void LightStyle::polish(QPalette& /*palette*/) {
    // The light look keeps the palette Qt gives.
}

} // namespace tavrimond
