// Building blocks of the two calculator forms: a labelled input row and the bold, frameless
// result row.
#pragma once

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace tavrimond::CalculatorFields {

// Label (right-aligned, the field as buddy), field and unit label in one row of the grid.
void addInputRow(QWidget* form, QGridLayout* grid, int row, QLabel* label, QLineEdit* field, QLabel* unit);

// The read-only result: bold, no frame, transparent, centred, "-" until computed; the label
// and unit label are bold too.
void addResultRow(QWidget* form, QGridLayout* grid, int row, QLabel* label, QLineEdit* field, QLabel* unit);

// A vertical spacer of 20 x 20 that takes the spare height, in column 1.
void addSpacer(QGridLayout* grid, int row);

// Sets up a plain number field: validator 0..top with 5 decimals, placeholder "0 - top",
// at most 10 characters.
void setUpNumberField(QLineEdit* field, double top);

} // namespace tavrimond::CalculatorFields
