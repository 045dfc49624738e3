// Stereo-base calculator form.
#include "tavrimond/gui/forms/StereoBaseCalculatorWidget.h"

#include "data/LengthUnitData.h"
#include "tavrimond/gui/forms/CalculatorFields.h"
#include "tavrimond/gui/forms/CalculatorUtils.h"
#include "tavrimond/gui/widgets/UnitAwareLineEdit.h"

#include <QCoreApplication>
#include <QPushButton>

namespace tavrimond {

// Builds the form in CalculatorFields' row grid: the two input rows, a spacer, the result row,
// another spacer and the Calculate button, with tab order from the inputs to the result and then
// the button.
class Ui_StereoBaseCalculatorWidget {
public:
    QGridLayout* gridLayout;
    QLabel* angleOfViewLabel;
    QLineEdit* angleOfViewField;
    QLabel* angleOfViewUnitLabel;
    QLabel* targetDistanceLabel;
    UnitAwareLineEdit* targetDistanceField;
    QLabel* targetDistanceUnitLabel;
    QLabel* stereoBaseLabel;
    QLineEdit* stereoBaseField;
    QLabel* stereoBaseUnitLabel;
    QPushButton* calculateButton;

    // Translates under the widget's class name, so these texts share its translation context.
    static QString tr(const char* text) { return QCoreApplication::translate("StereoBaseCalculatorWidget", text); }

    // Sets the object name and returns the same pointer, so each widget is made and named in one
    // expression.
    template <typename T> static T* named(T* widget, const char* name) {
        widget->setObjectName(name);
        return widget;
    }

    void setupUi(QWidget* form) {
        if (form->objectName().isEmpty())
            form->setObjectName("StereoBaseCalculatorWidget");
        form->resize(346, 184);
        form->setWindowTitle(tr("Form"));
        gridLayout = CalculatorFields::addRowsGrid(form);

        angleOfViewLabel = named(new QLabel(tr("Angle of View"), form), "angleOfViewLabel");
        angleOfViewField = named(new QLineEdit(form), "angleOfViewField");
        angleOfViewField->setMinimumWidth(200);
        // The angle field has a fixed degree sign; unlike the distance, its value is not
        // converted.
        angleOfViewUnitLabel = named(new QLabel(QString::fromUtf8("\u00B0"), form), "angleOfViewUnitLabel");
        CalculatorFields::addInputRow(form, gridLayout, 0, angleOfViewLabel, angleOfViewField, angleOfViewUnitLabel);

        targetDistanceLabel = named(new QLabel(tr("Target Distance"), form), "targetDistanceLabel");
        targetDistanceField = named(new UnitAwareLineEdit(form), "targetDistanceField");
        // The constructor replaces this starting unit text with the field's current unit label.
        targetDistanceUnitLabel = named(new QLabel(tr("inch"), form), "targetDistanceUnitLabel");
        CalculatorFields::addInputRow(form, gridLayout, 1, targetDistanceLabel, targetDistanceField,
                                      targetDistanceUnitLabel);
        CalculatorFields::addSpacer(gridLayout, 2);

        stereoBaseLabel = named(new QLabel(tr("Stereo Base"), form), "stereoBaseLabel");
        stereoBaseField = named(new QLineEdit(form), "stereoBaseField");
        stereoBaseUnitLabel = named(new QLabel(tr("inch"), form), "stereoBaseUnitLabel");
        CalculatorFields::addResultRow(form, gridLayout, 3, stereoBaseLabel, stereoBaseField, stereoBaseUnitLabel);
        CalculatorFields::addSpacer(gridLayout, 4);

        calculateButton = CalculatorFields::addCalculateButton(form, tr("Calculate"));

        QWidget::setTabOrder(angleOfViewField, targetDistanceField);
        QWidget::setTabOrder(targetDistanceField, stereoBaseField);
        QWidget::setTabOrder(stereoBaseField, calculateButton);
    }
};

// After setupUi the fields are bound to the record; until setModel gives it one, the handlers that
// write find nothing to write to.
StereoBaseCalculatorWidget::StereoBaseCalculatorWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui_StereoBaseCalculatorWidget), record(this) {
    ui->setupUi(this);
    connect(ui->calculateButton, &QPushButton::clicked, this, &StereoBaseCalculatorWidget::updateResult);

    // A change of the record refreshes its field only; the result waits for Calculate.
    record.addNumberField(ui->angleOfViewField, 99, &StereoBaseData::angleOfView, &StereoBaseData::setAngleOfView,
                          &StereoBaseData::angleOfViewChanged);

    // The distance is kept in inches and shown in the user's unit: the field converts both ways.
    ui->targetDistanceField->setRange(0, 99999, 5, 0, 99999);
    // Ten characters are enough for the largest allowed value, 99999, with five decimals in the
    // user's unit.
    ui->targetDistanceField->setMaxLength(10);
    // The distance is stored only when editing finishes, not on each keystroke; with no record the
    // typed value is left unstored.
    connect(ui->targetDistanceField, &QLineEdit::editingFinished, this, [this] {
        if (record.get())
            record.get()->setTargetDistance(ui->targetDistanceField->value());
    });
    // A change of the stored distance rewrites the field from the record passed in, converted to
    // the shown unit by the field.
    record.addField(&StereoBaseData::targetDistanceChanged, [this](const StereoBaseData& shown) {
        ui->targetDistanceField->setValue(shown.targetDistance());
    });

    // A change of the length unit relabels both units, re-shows the distance (the field does
    // that itself) and recomputes the result.
    for (QLabel* unitLabel : {ui->targetDistanceUnitLabel, ui->stereoBaseUnitLabel}) {
        // Both unit labels take the field's current unit now and follow every later change of it.
        unitLabel->setText(ui->targetDistanceField->currentUnitLabel());
        connect(ui->targetDistanceField, &UnitAwareLineEdit::unitLabelChanged, unitLabel, &QLabel::setText);
    }
    // Connected after the label updates, so Qt runs it after both labels are relabelled and the
    // result is shown in the new unit.
    connect(ui->targetDistanceField, &UnitAwareLineEdit::unitLabelChanged, this,
            &StereoBaseCalculatorWidget::updateResult);
}

StereoBaseCalculatorWidget::~StereoBaseCalculatorWidget() {
    delete ui;
}

// Replaces the bound record, then shows all of its fields and the result.
void StereoBaseCalculatorWidget::setModel(const std::shared_ptr<StereoBaseData>& model) {
    record.setRecord(model);
    updateView();
}

// Unlike a single record change, which refreshes only its own field, this refreshes every field
// and the result.
void StereoBaseCalculatorWidget::updateView() {
    record.showAll();
    updateResult();
}

// The result comes from the stored angle and distance, formatted by CalculatorUtils in the current
// length unit; with no record it shows "-".
void StereoBaseCalculatorWidget::updateResult() {
    const LengthUnitData& unit = CalculatorFields::currentLengthUnit();
    const auto& model = record.get();
    ui->stereoBaseField->setText(
        model ? CalculatorUtils::stereoBaseText(model->angleOfView(), model->targetDistance(), unit)
              : QStringLiteral("-"));
}

} // namespace tavrimond
