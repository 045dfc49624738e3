// Dark look.
#include "tavrimond/gui/themes/DarkStyle.h"

#include "tavrimond/gui/themes/ThemeUtils.h"

#include <QImage>
#include <QPalette>

namespace tavrimond {

namespace {

// The disabled form of an icon: its transparency kept, each colour replaced by a grey that
// follows its lightness, so that the marks on a glass or a frame (a "+", a "1:1", an inner
// square) stay apart from it.
QImage greyIcon(const QImage& icon) {
    // The greys that black and white become: the light line work stays well below its enabled
    // brightness, so the icon reads as off, while a mark keeps more than half of its difference
    // to the glass or paper it stands on.
    constexpr int BLACK = 0x20;
    constexpr int WHITE = 0xb0;
    QImage image = icon.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = BLACK + qGray(row[x]) * (WHITE - BLACK) / 255;
            row[x] = qRgba(grey, grey, grey, qAlpha(row[x]));
        }
    }
    return image;
}

} // namespace

void DarkStyle::polish(QApplication* application) {
    ThemeUtils::applyStyleSheet(application, QStringLiteral(":/icons/dark-style/style.qss"));
}

void DarkStyle::polish(QPalette& palette) {
    const QColor window(0x35, 0x35, 0x35);
    const QColor base(0x2a, 0x2a, 0x2a);
    const QColor alternate(0x42, 0x42, 0x42);
    const QColor highlight(0x2a, 0x82, 0xda);
    const QColor disabledText(0x7f, 0x7f, 0x7f);

    palette.setBrush(QPalette::Window, window);
    palette.setBrush(QPalette::WindowText, Qt::white);
    palette.setBrush(QPalette::Base, base);
    palette.setBrush(QPalette::AlternateBase, alternate);
    palette.setBrush(QPalette::ToolTipBase, Qt::white);
    palette.setBrush(QPalette::ToolTipText, window);
    palette.setBrush(QPalette::Text, Qt::white);
    palette.setBrush(QPalette::Dark, QColor(0x23, 0x23, 0x23));
    palette.setBrush(QPalette::Shadow, QColor(0x14, 0x14, 0x14));
    palette.setBrush(QPalette::Button, window);
    palette.setBrush(QPalette::ButtonText, Qt::white);
    palette.setBrush(QPalette::BrightText, Qt::red);
    palette.setBrush(QPalette::Link, highlight);
    palette.setBrush(QPalette::Highlight, highlight);
    palette.setBrush(QPalette::HighlightedText, Qt::white);

    palette.setBrush(QPalette::Disabled, QPalette::Light, Qt::transparent);
    palette.setBrush(QPalette::Disabled, QPalette::WindowText, disabledText);
    palette.setBrush(QPalette::Disabled, QPalette::Text, disabledText);
    palette.setBrush(QPalette::Disabled, QPalette::ButtonText, disabledText);
    palette.setBrush(QPalette::Disabled, QPalette::HighlightedText, disabledText);
    palette.setBrush(QPalette::Disabled, QPalette::Highlight, QColor(0x50, 0x50, 0x50));
    palette.setBrush(QPalette::Disabled, QPalette::Base, alternate);
}

QPixmap DarkStyle::generatedIconPixmap(QIcon::Mode iconMode, const QPixmap& pixmap,
                                       const QStyleOption* option) const {
    if (iconMode != QIcon::Disabled)
        return CommonStyle::generatedIconPixmap(iconMode, pixmap, option);
    QPixmap result = QPixmap::fromImage(greyIcon(pixmap.toImage()));
    result.setDevicePixelRatio(pixmap.devicePixelRatio());
    return result;
}

} // namespace tavrimond
