// Mechanical pitch-test form.
#include "tavrimond/gui/forms/MechanicalPitchTestWidget.h"

#include "data/MechanicalPitchTestDataValidator.h"
#include "tavrimond/gui/forms/FormUtils.h"
#include "tavrimond/gui/forms/PitchTestFields.h"

#include <QCoreApplication>

namespace tavrimond {

namespace {
// Translation context for the title, the labels handed to PitchTestFields and the error messages.
constexpr const char* CONTEXT = "MechanicalPitchTestWidget";
} // namespace

class Ui_MechanicalPitchTestWidget : public PitchTestFields {
public:
    void setupUi(QWidget* form) {
        if (form->objectName().isEmpty())
            form->setObjectName("MechanicalPitchTestWidget");
        form->resize(400, 256);
        form->setWindowTitle(QCoreApplication::translate(CONTEXT, "Form"));
        PitchTestFields::setupUi(form,
                                 {CONTEXT, "Start pitch", "End pitch", "Horizontal resolution", "Vertical resolution",
                                  false, -1},
                                 0);
        const QList<QWidget*> order{startPitchField, endPitchField, horizontalResolutionField,
                                    verticalResolutionField, widthField, heightField, generateButton};
        // Chains focus pairwise, each widget to the next, from the start pitch to the Generate
        // button.
        for (qsizetype i = 1; i < order.size(); ++i)
            QWidget::setTabOrder(order[i - 1], order[i]);
    }
};

MechanicalPitchTestWidget::MechanicalPitchTestWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui_MechanicalPitchTestWidget) {
    ui->setupUi(this);
    connect(ui->generateButton, &QPushButton::clicked, this, &MechanicalPitchTestWidget::onGenerate);
    ui->setUpFields();
    // Handing over a getter rather than the record lets edits reach whichever record m_model holds
    // when the getter is called, including one installed by a later setModel.
    ui->connectEdits<MechanicalPitchTestData>(this, [this] { return m_model; });
}

MechanicalPitchTestWidget::~MechanicalPitchTestWidget() {
    delete ui;
}

void MechanicalPitchTestWidget::setModel(const std::shared_ptr<MechanicalPitchTestData>& model) {
    // Drops every connection from the old record to this form, so a replaced record no longer
    // refreshes it.
    if (m_model)
        disconnect(m_model.get(), nullptr, this, nullptr);
    m_model = model;
    if (m_model)
        ui->connectRefreshes(this, m_model);
    // With a null model nothing is shown, and the fields keep what they held.
    updateView();
}

void MechanicalPitchTestWidget::updateView() {
    if (m_model)
        ui->showAll(*m_model);
}

bool MechanicalPitchTestWidget::validate() {
    MechanicalPitchTestDataValidator validator(m_model);
    validator.validate();
    return FormUtils::reportErrors(this, CONTEXT, validator.getErrors().errors);
}

void MechanicalPitchTestWidget::onGenerate() {
    // The record check comes first, so validate only runs on an existing record, and the host
    // dialog is accepted only when no message was reported.
    if (m_model && validate())
        FormUtils::acceptHost(this);
}

} // namespace tavrimond
