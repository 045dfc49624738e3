// Depth-of-field calculator form.
#include "tavrimond/gui/forms/DepthOfFieldCalculatorWidget.h"

#include "common/SessionSettings.h"
#include "data/LengthUnitData.h"
#include "tavrimond/gui/forms/CalculatorFields.h"
#include "tavrimond/gui/forms/CalculatorUtils.h"

#include <QCoreApplication>
#include <QPushButton>

namespace tavrimond {

// The form's widgets are built by hand in the shape of a generated UI class. setupUi creates each
// widget with the form as parent and keeps plain pointers to them, while the form, as their
// parent, owns them.
class Ui_DepthOfFieldCalculatorWidget {
public:
    QGridLayout* gridLayout;
    QLabel* pitchLabel;
    QLineEdit* opticalPitchField;
    QLabel* endPitchUnitLabel;
    QLabel* horizontalResolutionLabel;
    QLineEdit* horizontalResolutionField;
    QLabel* horizontalResolutionUnitLabel;
    QLabel* angleOfViewLabel;
    QLineEdit* angleOfViewField;
    QLabel* angleOfViewUnitLabel;
    QLabel* depthOfFieldLabel;
    QLineEdit* depthOfFieldField;
    QLabel* depthOfFieldUnitLabel;
    QPushButton* calculateButton;

    // Strings are translated in the context "DepthOfFieldCalculatorWidget", so they share one
    // context with the widget class.
    static QString tr(const char* text) {
        return QCoreApplication::translate("DepthOfFieldCalculatorWidget", text);
    }

    // Sets the object name and returns the same widget, so creating and naming fit into one
    // expression.
    template <typename T> static T* named(T* widget, const char* name) {
        widget->setObjectName(name);
        return widget;
    }

    void setupUi(QWidget* form) {
        // An object name the caller has already given the form is kept.
        if (form->objectName().isEmpty())
            form->setObjectName("DepthOfFieldCalculatorWidget");
        form->resize(380, 215);
        form->setWindowTitle(tr("Form"));
        // All rows go into the inner grid; the outer grid gets the button in the last step.
        gridLayout = CalculatorFields::addRowsGrid(form);

        pitchLabel = named(new QLabel(tr("Optical Pitch"), form), "pitchLabel");
        opticalPitchField = named(new QLineEdit(form), "opticalPitchField");
        // Only the first field gets a minimum width; because the fields share grid column 1, the
        // others take the same width.
        opticalPitchField->setMinimumWidth(200);
        endPitchUnitLabel = named(new QLabel(tr("LPI"), form), "endPitchUnitLabel");
        CalculatorFields::addInputRow(form, gridLayout, 0, pitchLabel, opticalPitchField, endPitchUnitLabel);

        horizontalResolutionLabel = named(new QLabel(tr("Horizontal Resolution"), form), "horizontalResolutionLabel");
        horizontalResolutionField = named(new QLineEdit(form), "horizontalResolutionField");
        horizontalResolutionUnitLabel = named(new QLabel(tr("PPI"), form), "horizontalResolutionUnitLabel");
        CalculatorFields::addInputRow(form, gridLayout, 1, horizontalResolutionLabel, horizontalResolutionField,
                                      horizontalResolutionUnitLabel);

        angleOfViewLabel = named(new QLabel(tr("Angle of View"), form), "angleOfViewLabel");
        angleOfViewField = named(new QLineEdit(form), "angleOfViewField");
        // The unit here is a degree sign and a space, and it is not translated.
        angleOfViewUnitLabel = named(new QLabel(QString::fromUtf8("\u00B0 "), form), "angleOfViewUnitLabel");
        CalculatorFields::addInputRow(form, gridLayout, 2, angleOfViewLabel, angleOfViewField, angleOfViewUnitLabel);
        // The spacer in row 3 separates the inputs from the result, and the one in row 5 takes the
        // spare height below it.
        CalculatorFields::addSpacer(gridLayout, 3);

        depthOfFieldLabel = named(new QLabel(tr("Depth of Field"), form), "depthOfFieldLabel");
        depthOfFieldField = named(new QLineEdit(form), "depthOfFieldField");
        // updateResult replaces this text with the current unit's label each time it runs.
        depthOfFieldUnitLabel = named(new QLabel(tr("in"), form), "depthOfFieldUnitLabel");
        CalculatorFields::addResultRow(form, gridLayout, 4, depthOfFieldLabel, depthOfFieldField,
                                       depthOfFieldUnitLabel);
        CalculatorFields::addSpacer(gridLayout, 5);

        calculateButton = CalculatorFields::addCalculateButton(form, tr("Calculate"));

        // Tab order runs down the rows, through the read-only result, and ends at the button.
        QWidget::setTabOrder(opticalPitchField, horizontalResolutionField);
        QWidget::setTabOrder(horizontalResolutionField, angleOfViewField);
        QWidget::setTabOrder(angleOfViewField, depthOfFieldField);
        QWidget::setTabOrder(depthOfFieldField, calculateButton);
    }
};

// ui is built before record, in member order. record takes this widget as the context of all its
// connections, so they end when the widget is destroyed.
DepthOfFieldCalculatorWidget::DepthOfFieldCalculatorWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui_DepthOfFieldCalculatorWidget), record(this) {
    ui->setupUi(this);
    connect(ui->calculateButton, &QPushButton::clicked, this, &DepthOfFieldCalculatorWidget::updateResult);
    // Without a settings instance the result does not follow unit changes. With one, only a change
    // of the length-unit key recomputes it, so the shown value switches to the new unit at once.
    if (SessionSettings* settings = SessionSettings::instance()) {
        connect(settings, &SessionSettings::valueChanged, this, [this](const QString& key) {
            if (key == SessionProperties::Options::LENGTH_UNIT)
                updateResult();
        });
    }

    // A change of the record refreshes its field only; the result waits for Calculate.
    record.addNumberField(ui->opticalPitchField, 9999, &DepthOfFieldData::opticalPitch,
                          &DepthOfFieldData::setOpticalPitch, &DepthOfFieldData::opticalPitchChanged);
    // The tops are 9999, 9999 and 99. An angle of 99 degrees is about 1.73 rad, still inside the
    // 3.14 rad limit that a result needs.
    record.addNumberField(ui->horizontalResolutionField, 9999, &DepthOfFieldData::horizontalResolution,
                          &DepthOfFieldData::setHorizontalResolution, &DepthOfFieldData::horizontalResolutionChanged);
    record.addNumberField(ui->angleOfViewField, 99, &DepthOfFieldData::angleOfView, &DepthOfFieldData::setAngleOfView,
                          &DepthOfFieldData::angleOfViewChanged);
}

DepthOfFieldCalculatorWidget::~DepthOfFieldCalculatorWidget() {
    // Only the holder of the pointers is deleted here; the widgets it points to are children of
    // the form and go with it.
    delete ui;
}

void DepthOfFieldCalculatorWidget::setModel(const std::shared_ptr<DepthOfFieldData>& model) {
    // setRecord drops the connections to the old record before following the new one. With a null
    // model the fields keep their text and the result turns to "-".
    record.setRecord(model);
    updateView();
}

void DepthOfFieldCalculatorWidget::updateView() {
    record.showAll();
    updateResult();
}

void DepthOfFieldCalculatorWidget::updateResult() {
    // The unit is looked up again on each call, so a result is always shown in the unit that is
    // set at that moment.
    const LengthUnitData& unit = CalculatorFields::currentLengthUnit();
    const auto& model = record.get();
    // The result is computed from the values stored in the record, not from the field texts, so an
    // edit counts only once editingFinished has stored it.
    ui->depthOfFieldField->setText(model ? CalculatorUtils::depthOfFieldText(model->opticalPitch(),
                                                                             model->horizontalResolution(),
                                                                             model->angleOfView(), unit)
                                         : QStringLiteral("-"));
    // The unit label is set even without a model, so it always names the current unit.
    ui->depthOfFieldUnitLabel->setText(unit.label());
}

} // namespace tavrimond
