// The dark look: a dark palette, the dark style sheet, and disabled icons drawn in greys (a
// dimmed light-on-dark icon would still read as enabled) that keep the icons' marks apart.
#pragma once

#include "tavrimond/gui/themes/CommonStyle.h"

namespace tavrimond {

class DarkStyle : public CommonStyle {
    Q_OBJECT
public:
    DarkStyle() = default;

    using CommonStyle::polish;
    void polish(QApplication* application) override;
    void polish(QPalette& palette) override;
    QPixmap generatedIconPixmap(QIcon::Mode iconMode, const QPixmap& pixmap,
                                const QStyleOption* option) const override;
};

} // namespace tavrimond
