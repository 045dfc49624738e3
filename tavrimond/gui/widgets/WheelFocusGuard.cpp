// Wheel turns over unfocused fields of a scroll area scroll the area.
#include "tavrimond/gui/widgets/WheelFocusGuard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QChildEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QScrollBar>
#include <QWheelEvent>

namespace tavrimond {

namespace {

bool takesTheWheel(const QWidget* widget) {
    return qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           (qobject_cast<const QAbstractSlider*>(widget) && !qobject_cast<const QScrollBar*>(widget));
}

// The innermost scroll area whose viewport holds the widget: with areas inside areas, the one
// the person sees under the pointer scrolls.
QAbstractScrollArea* enclosingArea(QWidget* widget) {
    for (QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(parent);
            area && area->viewport()->isAncestorOf(widget))
            return area;
    return nullptr;
}

} // namespace

WheelFocusGuard::WheelFocusGuard(QAbstractScrollArea* area) : QObject(area), area(area) {
    area->viewport()->installEventFilter(this);
    guard(area->viewport());
}

void WheelFocusGuard::guard(QWidget* widget) {
    QList<QWidget*> widgets = widget->findChildren<QWidget*>();
    widgets.prepend(widget);
    for (QWidget* field : widgets) {
        if (!takesTheWheel(field))
            continue;
        if (field->focusPolicy() == Qt::WheelFocus)
            field->setFocusPolicy(Qt::StrongFocus);
        field->installEventFilter(this);
    }
}

bool WheelFocusGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ChildAdded && watched == area->viewport()) {
        if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType())
            guard(static_cast<QWidget*>(child));
        return false;
    }
    if (event->type() != QEvent::Wheel || !watched->isWidgetType())
        return false;
    auto* field = static_cast<QWidget*>(watched);
    if (field->hasFocus() || !takesTheWheel(field))
        return false;
    QAbstractScrollArea* target = enclosingArea(field);
    if (!target)
        return false;
    // Handed to the area itself rather than ignored for Qt to pass on: Qt passes only the
    // window system's events to the parents, and the field must not take even the others.
    const auto* wheel = static_cast<QWheelEvent*>(event);
    QWheelEvent forwarded(field->mapTo(target->viewport(), wheel->position()), wheel->globalPosition(),
                          wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(), wheel->modifiers(),
                          wheel->phase(), wheel->inverted(), wheel->source(), wheel->pointingDevice());
    forwarded.setTimestamp(wheel->timestamp());
    QCoreApplication::sendEvent(target->viewport(), &forwarded);
    event->accept();
    return true;
}

} // namespace tavrimond
