// Lock toggle drawn as a padlock icon: a click flips it and tells listeners.
#pragma once

#include <QWidget>

namespace tavrimond {

class LockWidget : public QWidget {
    Q_OBJECT
public:
    // Pixmap-cache keys of the two rendered icons.
    static const QString LOCKED_KEY;
    static const QString UNLOCKED_KEY;

    explicit LockWidget(QWidget* parent = nullptr);

    // Programmatic change: repaints, emits nothing.
    void setLocked(bool locked);
    bool isLocked() const;

signals:
    // The user flipped the lock.
    void stateChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool locked = true;
};

} // namespace tavrimond
