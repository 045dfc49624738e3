// The field keeps a refused text in sight on purpose (it is the person's to mend); the mark says
// that the value in use is another one.
#include "tavrimond/gui/widgets/RefusedTextMark.h"

#include "tavrimond/gui/widgets/DoubleValidator.h"
#include "tavrimond/gui/widgets/IntValidator.h"
#include "tavrimond/gui/widgets/UnitAwareLineEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QStringList>

namespace tavrimond {

namespace {

bool takesNumbers(const QLineEdit* field) {
    const QValidator* validator = field->validator();
    return qobject_cast<const DoubleValidator*>(validator) || qobject_cast<const IntValidator*>(validator);
}

// A label's text as shown: without the mnemonic's '&' ("&&" shows one) and a closing colon.
QString shownLabelText(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    text = text.trimmed();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

// The field's name as its label shows it, lower-cased to sit inside a sentence; its accessible
// name when no label has it as buddy.
QString fieldName(const QLineEdit& field) {
    for (const QLabel* label : field.window()->findChildren<QLabel*>())
        if (label->buddy() == &field)
            if (const QString name = shownLabelText(label->text()); !name.isEmpty())
                return name.toLower();
    return field.accessibleName().trimmed().toLower();
}

// The label right after the field in the grid that holds it, which is where the forms put a
// field's unit ("PPI", "pixels"); a label that is some field's buddy names that field instead.
const QLabel* labelAfter(const QLayout& layout, const QWidget& field) {
    for (int i = 0; i < layout.count(); ++i) {
        QLayoutItem* item = layout.itemAt(i);
        if (item->widget() == &field) {
            const auto* grid = qobject_cast<const QGridLayout*>(&layout);
            if (!grid)
                return nullptr;
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            const QLayoutItem* next = grid->itemAtPosition(row, column + columnSpan);
            const auto* label = next ? qobject_cast<const QLabel*>(next->widget()) : nullptr;
            return label && !label->buddy() ? label : nullptr;
        }
        if (const QLayout* inner = item->layout())
            if (const QLabel* label = labelAfter(*inner, field))
                return label;
    }
    return nullptr;
}

QString unitOf(const QLineEdit& field) {
    if (const auto* length = qobject_cast<const UnitAwareLineEdit*>(&field))
        return length->currentUnitLabel();
    const QWidget* parent = field.parentWidget();
    const QLabel* unit = parent && parent->layout() ? labelAfter(*parent->layout(), field) : nullptr;
    return unit ? shownLabelText(unit->text()) : QString();
}

// Whether a name stands for several things ("rows", "frames") rather than one ("width", "angle of
// view"): its main word, the last before a preposition, ends in a single s.
bool namesSeveral(const QString& name) {
    static const QStringList prepositions{"of", "to", "for",  "per", "in",
                                          "at", "on", "from", "by",  "between"};
    QString head;
    for (const QString& word : name.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (prepositions.contains(word))
            break;
        head = word;
    }
    return head.endsWith(QLatin1Char('s')) && !head.endsWith(QStringLiteral("ss"));
}

// Brighter on a dark field and deeper on a light one, so that the frame stands out in both looks
// and without any; set on the field itself, it wins over the look's own frame.
QString frameStyleSheet(const QPalette& palette) {
    const bool dark = palette.color(QPalette::Base).lightness() < 128;
    return QStringLiteral("\nQLineEdit[refused=\"true\"] { border: 2px solid %1; border-radius: 2px; }")
        .arg(dark ? QStringLiteral("#ff5a4f") : QStringLiteral("#d32f2f"));
}

} // namespace

void RefusedTextMark::markNumberFieldsOf(QApplication* application) {
    static const char* const FOLLOWED = "refusedTextMarksFollowed";
    if (!application || application->property(FOLLOWED).toBool())
        return;
    application->setProperty(FOLLOWED, true);
    connect(application, &QApplication::focusChanged, application, [](QWidget*, QWidget* now) {
        if (auto* field = qobject_cast<QLineEdit*>(now); field && takesNumbers(field))
            of(field);
    });
}

RefusedTextMark* RefusedTextMark::of(QLineEdit* field) {
    if (auto* mark = field->findChild<RefusedTextMark*>(QString(), Qt::FindDirectChildrenOnly))
        return mark;
    return new RefusedTextMark(field);
}

bool RefusedTextMark::isOn(const QLineEdit* field) {
    return field && field->property(PROPERTY).toBool();
}

RefusedTextMark::RefusedTextMark(QLineEdit* field) : QObject(field), field(field) {
    if (field->hasAcceptableInput())
        taken = field->text();
    field->installEventFilter(this);
    // Qt emits editingFinished only for a text the validator accepts.
    connect(field, &QLineEdit::editingFinished, this, [this] { take(this->field->text()); });
    // A change the person did not type (setText clears the modified flag) is the program
    // showing a value: a refresh from the project, undo, a new or opened project.
    connect(field, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!this->field->isModified())
            take(text);
    });
}

bool RefusedTextMark::eventFilter(QObject* watched, QEvent* event) {
    if (watched != field || field->hasAcceptableInput())
        return false;
    // Seen before the field handles the event, at the moments it would take an accepted text.
    if (event->type() == QEvent::FocusOut) {
        // Only the field's own context menu leaves it untaken.
        const QWidget* popup = QApplication::activePopupWidget();
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason || !popup ||
            popup->parentWidget() != field)
            refuse();
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            refuse();
    }
    return false;
}

void RefusedTextMark::refuse() {
    if (!on) {
        on = true;
        toolTipBefore = field->toolTip();
        styleSheetBefore = field->styleSheet();
        field->setProperty(PROPERTY, true);
        field->setStyleSheet(styleSheetBefore + frameStyleSheet(field->palette()));
    }
    field->setToolTip(toolTipText());
}

void RefusedTextMark::take(const QString& text) {
    taken = text;
    if (!on)
        return;
    on = false;
    field->setProperty(PROPERTY, false);
    field->setStyleSheet(styleSheetBefore);
    field->setToolTip(toolTipBefore);
}

QString RefusedTextMark::toolTipText() const {
    QString value = taken;
    if (value.isEmpty()) {
        value = tr("empty");
    } else if (const QString unit = unitOf(*field); !unit.isEmpty()) {
        // Degrees and per cent hold on to their number.
        const bool attached = unit == QStringLiteral("\u00b0") || unit == QStringLiteral("%");
        value += (attached ? QString() : QStringLiteral(" ")) + unit;
    }
    const QString name = fieldName(*field);
    if (name.isEmpty())
        return tr("Not a number here: the value stays %1").arg(value);
    if (namesSeveral(name))
        return tr("Not a number here: the %1 stay %2").arg(name, value);
    return tr("Not a number here: the %1 stays %2").arg(name, value);
}

} // namespace tavrimond
