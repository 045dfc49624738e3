// Message boxes with a width floor of 40 "X", added as a spacer row below the box's grid.
#include "common/gui/SimpleMessageBox.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>

namespace tavrimond {

// The width floor is a spacer in a new row spanning all columns of the box's grid. It has zero
// height and does not change the height of the box.
QMessageBox::StandardButton SimpleMessageBox::showMessageBox(QMessageBox::Icon icon, QWidget* parent,
                                                             const QString& title, const QString& text,
                                                             QMessageBox::StandardButtons buttons,
                                                             QMessageBox::StandardButton defaultButton) {
    QMessageBox box(parent);
    box.setIcon(icon);
    box.setWindowTitle(title);
    box.setText(text);
    box.setStandardButtons(buttons);
    box.setDefaultButton(defaultButton);
    // Measured in the box's own font, so the floor grows with larger fonts: 40 times the advance
    // of "X".
    const int floor = box.fontMetrics().horizontalAdvance(QString(40, QLatin1Char('X')));
    // If the box's layout is not a grid, no spacer is added and the box keeps Qt's own width.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        // rowCount() as the row index puts the spacer below every existing row, so it cannot cover
        // the icon, text or buttons.
        grid->addItem(new QSpacerItem(floor, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    // With standard buttons, exec returns the value of the StandardButton that closed the box,
    // which makes the cast valid.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QMessageBox::StandardButton SimpleMessageBox::question(QWidget* parent, const QString& title, const QString& text,
                                                       QMessageBox::StandardButtons buttons,
                                                       QMessageBox::StandardButton defaultButton) {
    // The four public functions differ only in the icon they pass to showMessageBox.
    return showMessageBox(QMessageBox::Question, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton SimpleMessageBox::critical(QWidget* parent, const QString& title, const QString& text,
                                                       QMessageBox::StandardButtons buttons,
                                                       QMessageBox::StandardButton defaultButton) {
    return showMessageBox(QMessageBox::Critical, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton SimpleMessageBox::warning(QWidget* parent, const QString& title, const QString& text,
                                                      QMessageBox::StandardButtons buttons,
                                                      QMessageBox::StandardButton defaultButton) {
    return showMessageBox(QMessageBox::Warning, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton SimpleMessageBox::information(QWidget* parent, const QString& title,
                                                          const QString& text, QMessageBox::StandardButtons buttons,
                                                          QMessageBox::StandardButton defaultButton) {
    return showMessageBox(QMessageBox::Information, parent, title, text, buttons, defaultButton);
}

} // namespace tavrimond
