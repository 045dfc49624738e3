// Building blocks of the two calculator forms: the grid of rows with the "Calculate" button
// under it, a labelled input row bound to the project, the bold, frameless result row, and the
// length unit the results are shown in.
#pragma once

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <functional>

namespace tavrimond {
class LengthUnitData;
}

namespace tavrimond::CalculatorFields {

// The grid that holds the form's rows, on the form above the row of the button.
QGridLayout* addRowsGrid(QWidget* form);
// The button "calculateButton", centred under the grid of addRowsGrid.
QPushButton* addCalculateButton(QWidget* form, const QString& text);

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
// A number field as above whose finished edits are stored, in the standard notation, by `store`
// (called while `context` lives).
void bindNumberField(QLineEdit* field, double top, QObject* context, std::function<void(const QString&)> store);

// The length unit of the program's settings (inches without settings).
const LengthUnitData& currentLengthUnit();

} // namespace tavrimond::CalculatorFields
