// Follows the application's focus and the focused field's edits by the person (not its
// setText from the project).
#include "tavrimond/gui/widgets/FieldTypingWatcher.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

namespace tavrimond {

namespace {

// The line edit a person types into when the widget has the focus, if any.
QLineEdit* typedTextOf(QWidget* widget) {
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit;
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->isEditable() ? combo->lineEdit() : nullptr;
    if (qobject_cast<QAbstractSpinBox*>(widget))
        return widget->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    return nullptr;
}

} // namespace

FieldTypingWatcher::FieldTypingWatcher(QWidget* window) : QObject(window), window(window) {
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now); });
    follow(QApplication::focusWidget());
}

void FieldTypingWatcher::follow(QWidget* focused) {
    // Focus moving on has let the previous field take its text.
    disconnect(edited);
    setTyping(false);
    if (!focused || !window || focused->window() != window->window())
        return;
    if (QLineEdit* edit = typedTextOf(focused))
        edited = connect(edit, &QLineEdit::textEdited, this, [this] { setTyping(true); });
}

void FieldTypingWatcher::setTyping(bool value) {
    if (typing == value)
        return;
    typing = value;
    emit typingChanged(typing);
}

} // namespace tavrimond
