// Rows of the calculator forms.
#include "tavrimond/gui/forms/CalculatorFields.h"

#include "common/SessionSettings.h"
#include "data/LengthUnitData.h"
#include "tavrimond/gui/forms/LocaleUtils.h"
#include "tavrimond/gui/widgets/DoubleValidator.h"

#include <QSpacerItem>

namespace tavrimond::CalculatorFields {

QGridLayout* addRowsGrid(QWidget* form) {
    // The outer grid becomes the form's layout. The rows sit in its cell (0, 0), which leaves row
    // 1 for addCalculateButton.
    auto* outer = new QGridLayout(form);
    outer->setObjectName("gridLayout_2");
    auto* rows = new QGridLayout();
    rows->setObjectName("gridLayout");
    rows->setSpacing(6);
    rows->setSizeConstraint(QLayout::SetMaximumSize);
    outer->addLayout(rows, 0, 0);
    return rows;
}

QPushButton* addCalculateButton(QWidget* form, const QString& text) {
    auto* button = new QPushButton(text, form);
    button->setObjectName("calculateButton");
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The button is placed only when the form's layout is a QGridLayout, as addRowsGrid sets up;
    // otherwise it is just a child of the form with no place in a layout.
    if (auto* outer = qobject_cast<QGridLayout*>(form->layout()))
        outer->addWidget(button, 1, 0, Qt::AlignHCenter);
    return button;
}

void addInputRow(QWidget*, QGridLayout* grid, int row, QLabel* label, QLineEdit* field, QLabel* unit) {
    // The columns are fixed: 0 for the label, 1 for the field, 2 for the unit. Rows from every
    // call therefore line up.
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    grid->addWidget(unit, row, 2);
}

void addResultRow(QWidget* form, QGridLayout* grid, int row, QLabel* label, QLineEdit* field, QLabel* unit) {
    QFont bold = form->font();
    bold.setBold(true);
    for (QWidget* widget : std::initializer_list<QWidget*>{label, field, unit})
        widget->setFont(bold);
    field->setReadOnly(true);
    field->setFrame(false);
    // With no frame and a transparent background the read-only result looks like a label, yet its
    // text can still be selected.
    field->setStyleSheet("background-color: rgba(0, 0, 0, 0);");
    field->setAlignment(Qt::AlignCenter);
    field->setText("-");
    // A result is placed exactly like an input row, in the same three columns.
    addInputRow(form, grid, row, label, field, unit);
}

void addSpacer(QGridLayout* grid, int row) {
    grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding), row, 1);
}

void setUpNumberField(QLineEdit* field, double top) {
    // The validator has the field as its parent, so it goes with the field. For top 9999 the
    // placeholder reads "0 - 9999".
    field->setValidator(new DoubleValidator(0, top, 5, field));
    field->setPlaceholderText(QStringLiteral("%1 - %2").arg("0", QString::number(top)));
    field->setMaxLength(10);
}

void bindNumberField(QLineEdit* field, double top, QObject* context, std::function<void(const QString&)> store) {
    setUpNumberField(field, top);
    // Only editingFinished stores, so a value is committed on Return or when focus leaves, not on
    // each keystroke. store gets the text in the standard notation, and the connection ends with
    // context.
    QObject::connect(field, &QLineEdit::editingFinished, context,
                     [field, store = std::move(store)] { store(LocaleUtils::toStandardNumber(field->text())); });
}

const LengthUnitData& currentLengthUnit() {
    // The setting is read on every call, so a changed unit counts from the next result on. Without
    // a SessionSettings instance the lookup still runs, on an empty name.
    const SessionSettings* settings = SessionSettings::instance();
    return LengthUnitData::getByName(
        settings ? settings->value(SessionProperties::Options::LENGTH_UNIT).toString() : QString());
}

} // namespace tavrimond::CalculatorFields
