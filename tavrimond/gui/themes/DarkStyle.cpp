// Dark look.
#include "tavrimond/gui/themes/DarkStyle.h"

#include "tavrimond/gui/themes/ThemeUtils.h"

#include <QImage>
#include <QPalette>

namespace tavrimond {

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
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = qRgba(0x80, 0x80, 0x80, qAlpha(row[x]));
    }
    QPixmap result = QPixmap::fromImage(image);
    result.setDevicePixelRatio(pixmap.devicePixelRatio());
    return result;
}

} // namespace tavrimond
