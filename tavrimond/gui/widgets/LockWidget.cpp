// Padlock toggle.
#include "tavrimond/gui/widgets/LockWidget.h"

#include <QIcon>
#include <QPainter>
#include <QPixmapCache>

namespace tavrimond {

// Both keys go into the application-wide QPixmapCache, so every LockWidget shares one rendered
// pixmap per state.
const QString LockWidget::LOCKED_KEY = QStringLiteral("LOCKED");
const QString LockWidget::UNLOCKED_KEY = QStringLiteral("UNLOCKED");

namespace {
constexpr int ICON_SIZE = 24;
}

LockWidget::LockWidget(QWidget* parent) : QWidget(parent) {
    // The minimum size matches the 24-pixel icon, so the icon is never cropped by layouts.
    setMinimumSize(ICON_SIZE, ICON_SIZE);
}

void LockWidget::setLocked(bool locked) {
    this->locked = locked;
    repaint();
}

bool LockWidget::isLocked() const {
    return locked;
}

// Any button flips the lock. Unlike setLocked, a press emits stateChanged, after the repaint.
void LockWidget::mousePressEvent(QMouseEvent*) {
    locked = !locked;
    repaint();
    emit stateChanged();
}

void LockWidget::paintEvent(QPaintEvent*) {
    const QString& key = locked ? LOCKED_KEY : UNLOCKED_KEY;
    QPixmap pixmap;
    // On a miss, or after the cache has evicted the pixmap, the theme icon is rendered again and
    // stored.
    if (!QPixmapCache::find(key, &pixmap)) {
        const QString iconName = locked ? QStringLiteral("field-locked") : QStringLiteral("field-unlocked");
        pixmap = QIcon::fromTheme(iconName).pixmap(ICON_SIZE, ICON_SIZE);
        QPixmapCache::insert(key, pixmap);
    }
    QPainter painter(this);
    // The icon is drawn at the top-left corner and is not centred in a larger widget.
    painter.drawPixmap(0, 0, pixmap);
}

} // namespace tavrimond
