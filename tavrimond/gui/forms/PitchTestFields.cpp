// Shared fields of the pitch-test forms.
#include "tavrimond/gui/forms/PitchTestFields.h"

#include "tavrimond/gui/widgets/DoubleValidator.h"

#include <QCoreApplication>
#include <QSpacerItem>

namespace tavrimond {

// Every label and unit text is translated under the form's own context taken from Style, so the
// two forms can keep separate translations of the same words.
void PitchTestFields::setupUi(QWidget* form, const Style& style, int firstRow) {
    auto tr = [&style](const char* text) { return QCoreApplication::translate(style.context, text); };

    // mainLayout becomes the form's layout; the field grid goes into its row 0 and the Generate
    // button later into row 1.
    mainLayout = new QGridLayout(form);
    mainLayout->setObjectName("mainLayout");
    gridLayout = new QGridLayout();
    gridLayout->setObjectName("gridLayout");
    // A negative spacing, as documented on Style, leaves the grid's default spacing untouched.
    if (style.spacing >= 0)
        gridLayout->setSpacing(style.spacing);
    mainLayout->addLayout(gridLayout, 0, 0);

    // addRow captures row by reference and advances it after each call, so the six rows land at
    // firstRow through firstRow + 5 in the order they are added, and the spacer lands on the row
    // after them.
    int row = firstRow;
    // Each row places label, field and unit in columns 0, 1 and 2, and writes the created labels
    // back through the reference parameters, which is how the struct's label members get filled.
    auto addRow = [&](const char* name, const char* text, QLineEdit* field, const char* fieldName,
                      const char* unitName, const char* unit, QLabel*& labelOut, QLabel*& unitOut) {
        labelOut = new QLabel(tr(text), form);
        labelOut->setObjectName(name);
        if (style.alignLabelsRight)
            labelOut->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The buddy lets a mnemonic in the label text move keyboard focus to its field.
        labelOut->setBuddy(field);
        field->setObjectName(fieldName);
        unitOut = new QLabel(tr(unit), form);
        unitOut->setObjectName(unitName);
        gridLayout->addWidget(labelOut, row, 0);
        gridLayout->addWidget(field, row, 1);
        gridLayout->addWidget(unitOut, row, 2);
        ++row;
    };
    startPitchField = new QLineEdit(form);
    addRow("startPitchLabel", style.startPitch, startPitchField, "startPitchField", "startPitchUnitLabel", "LPI",
           startPitchLabel, startPitchUnitLabel);
    endPitchField = new QLineEdit(form);
    addRow("endPitchLabel", style.endPitch, endPitchField, "endPitchField", "endPitchUnitLabel", "LPI",
           endPitchLabel, endPitchUnitLabel);
    horizontalResolutionField = new QLineEdit(form);
    addRow("horizontalResolutionLabel", style.horizontalResolution, horizontalResolutionField,
           "horizontalResolutionField", "horizontalResolutionUnitLabel", "PPI", horizontalResolutionLabel,
           horizontalResolutionUnitLabel);
    verticalResolutionField = new QLineEdit(form);
    addRow("verticalResolutionLabel", style.verticalResolution, verticalResolutionField, "verticalResolutionField",
           "verticalResolutionUnitLabel", "PPI", verticalResolutionLabel, verticalResolutionUnitLabel);
    // Width and height use the unit-aware editor; the "inch" text given here is only a start
    // value, replaced by the editor's current unit label in setUpFields.
    widthField = new UnitAwareLineEdit(form);
    addRow("widthLabel", "Width", widthField, "widthField", "widthUnitLabel", "inch", widthLabel, widthUnitLabel);
    heightField = new UnitAwareLineEdit(form);
    addRow("heightLabel", "Height", heightField, "heightField", "heightUnitLabel", "inch", heightLabel,
           heightUnitLabel);
    // The expanding spacer below the last field row takes the spare height, keeping the rows
    // packed at the top of the grid.
    gridLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding), row, 0, 1, 3);

    generateButton = new QPushButton(tr("Generate"), form);
    generateButton->setObjectName("generateButton");
    mainLayout->addWidget(generateButton, 1, 0, Qt::AlignHCenter);
}

void PitchTestFields::setUpFields() {
    for (QLineEdit* pitch : {startPitchField, endPitchField}) {
        // Pitches accept 0 up to 9999 with five decimals, while the placeholder only hints at 1 to
        // 1000; each validator is parented to its field and so is deleted with it.
        pitch->setValidator(new DoubleValidator(0, 9999, 5, pitch));
        pitch->setPlaceholderText(QStringLiteral("%1 - %2").arg("1", "1000"));
        pitch->setMaxLength(10);
    }
    for (QLineEdit* resolution : {horizontalResolutionField, verticalResolutionField}) {
        resolution->setValidator(new DoubleValidator(0, 99999, 3, resolution));
        resolution->setPlaceholderText(QStringLiteral("%1 - %2").arg("10", "10353"));
        resolution->setMaxLength(10);
    }
    // Each size field's unit label shows the current unit at once and follows later unit changes
    // through the connection.
    for (auto [field, unitLabel] : {std::pair{widthField, widthUnitLabel}, {heightField, heightUnitLabel}}) {
        field->setRange(0, 999, 5, 1, 100);
        field->setMaxLength(10);
        unitLabel->setText(field->currentUnitLabel());
        QObject::connect(field, &UnitAwareLineEdit::unitLabelChanged, unitLabel, &QLabel::setText);
    }
}

} // namespace tavrimond
