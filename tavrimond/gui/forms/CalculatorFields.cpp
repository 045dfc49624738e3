// Rows of the calculator forms.
#include "tavrimond/gui/forms/CalculatorFields.h"

#include "tavrimond/gui/widgets/DoubleValidator.h"

#include <QSpacerItem>

namespace tavrimond::CalculatorFields {

void addInputRow(QWidget*, QGridLayout* grid, int row, QLabel* label, QLineEdit* field, QLabel* unit) {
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
    field->setStyleSheet("background-color: rgba(0, 0, 0, 0);");
    field->setAlignment(Qt::AlignCenter);
    field->setText("-");
    addInputRow(form, grid, row, label, field, unit);
}

void addSpacer(QGridLayout* grid, int row) {
    grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding), row, 1);
}

void setUpNumberField(QLineEdit* field, double top) {
    field->setValidator(new DoubleValidator(0, top, 5, field));
    field->setPlaceholderText(QStringLiteral("%1 - %2").arg("0", QString::number(top)));
    field->setMaxLength(10);
}

} // namespace tavrimond::CalculatorFields
