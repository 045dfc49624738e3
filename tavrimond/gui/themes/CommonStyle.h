// Base of both looks: Qt's Fusion style, with the standard icons that Qt's own dialogs and
// buttons ask for taken from the current icon theme, so they follow the look.
#pragma once

#include <QProxyStyle>

namespace tavrimond {

class CommonStyle : public QProxyStyle {
    Q_OBJECT
public:
    CommonStyle();

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

    // The theme icon name that stands for a standard pixmap; empty for those Fusion draws.
    static QString themeIconName(StandardPixmap standardIcon);
};

} // namespace tavrimond
