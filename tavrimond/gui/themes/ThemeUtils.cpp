// Look switching.
#include "tavrimond/gui/themes/ThemeUtils.h"

#include "tavrimond/gui/themes/DarkStyle.h"
#include "tavrimond/gui/themes/LightStyle.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QPalette>
#include <QWidget>

namespace tavrimond {

// The switch has no default case, so a value outside the two enumerators falls through to the
// empty name.
QString ThemeUtils::iconThemeName(Theme theme) {
    switch (theme) {
    case Theme::Dark:
        return QStringLiteral("dark-style");
    case Theme::Light:
        return QStringLiteral("light-style");
    }
    return {};
}

void ThemeUtils::setTheme(Theme theme) {
    switch (theme) {
    case Theme::Dark:
        // The icon theme is set before the style, so any standard icon requested while the new
        // style is installed already comes from the matching theme.
        QIcon::setThemeName(iconThemeName(theme));
        // QApplication takes ownership of the new style and deletes the one it replaces.
        QApplication::setStyle(new DarkStyle);
        break;
    case Theme::Light:
        QIcon::setThemeName(iconThemeName(theme));
        QApplication::setStyle(new LightStyle);
        break;
    }
    // A fresh palette passes through the new style's palette polish.
    QApplication::setPalette(QPalette());
    // Widgets that already exist are re-polished here so they pick up the new style, palette and
    // style sheet without being recreated.
    updateStyle();
}

void ThemeUtils::updateStyle() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        updateStyle(widget);
}

void ThemeUtils::updateStyle(QWidget* widget) {
    if (!widget)
        return;
    // The parent is polished before its children, giving a pre-order, depth-first walk.
    QApplication::style()->polish(widget);
    for (QObject* child : widget->children()) {
        if (auto* childWidget = qobject_cast<QWidget*>(child))
            updateStyle(childWidget);
    }
}

void ThemeUtils::applyStyleSheet(QApplication* application, const QString& resource) {
    if (!application)
        return;
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    application->setStyleSheet(QString::fromLatin1(file.readAll()));
    file.close();
}

} // namespace tavrimond
