// Switches the whole application between the light and the dark look: Qt style, palette,
// style sheet and icon theme change together, also while windows are open. The start-up sets the
// look and the options form offers it, so the looks sit below the forms.
#pragma once

#include "tavrimond/gui/themes/Theme.h"

#include <QString>

class QApplication;
class QWidget;

namespace tavrimond {

class ThemeUtils {
public:
    ThemeUtils() = default;

    // Dark or Light; any other value keeps the style and icon theme but still rebuilds the
    // palette and re-polishes every widget.
    static void setTheme(Theme theme);
    // Re-polishes every top-level widget and all its descendants with the current style.
    static void updateStyle();
    // Re-polishes one widget and its descendants, depth first; nothing for null.
    static void updateStyle(QWidget* widget);

    // Makes the style sheet resource the application's style sheet (Latin-1 text). A resource
    // that cannot be opened leaves the current sheet in place.
    static void applyStyleSheet(QApplication* application, const QString& resource);

    // The icon theme name of a look ("light-style", "dark-style").
    static QString iconThemeName(Theme theme);
};

} // namespace tavrimond
