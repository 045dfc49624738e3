// Commits the focused field by a real focus change rather than by calling its slots: each
// field keeps its own rule for taking a value (validator, fix-up, editingFinished handlers).
#include "tavrimond/gui/widgets/FocusedFieldCommitter.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

namespace tavrimond::FocusedFieldCommitter {

namespace {

// A widget that holds typed text until focus leaves it (a spin box's or combo box's own line
// edit is a QLineEdit as well).
bool takesTypedText(const QWidget* widget) {
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget))
        return true;
    const auto* combo = qobject_cast<const QComboBox*>(widget);
    return combo && combo->isEditable();
}

} // namespace

void commit(const QWidget* within) {
    QPointer<QWidget> field = QApplication::focusWidget();
    if (!field || !takesTypedText(field))
        return;
    if (within && field->window() != within->window())
        return;
    // Focus-out is what a field answers with editingFinished (or its spin box interpreting the
    // text); an input method's unfinished text is committed on the way.
    field->clearFocus();
    // The person goes on typing where they were; the field may be gone if taking its value
    // rebuilt the panel.
    if (field && field->isVisible() && field->isEnabled())
        field->setFocus(Qt::OtherFocusReason);
}

} // namespace tavrimond::FocusedFieldCommitter
