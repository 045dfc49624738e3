// Optical pitch-test form.
#include "tavrimond/gui/forms/OpticalPitchTestWidget.h"

#include "data/OpticalPitchTestDataValidator.h"
#include "tavrimond/gui/forms/FormUtils.h"
#include "tavrimond/gui/forms/PitchTestFields.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QSignalBlocker>

namespace tavrimond {

namespace {
constexpr const char* CONTEXT = "OpticalPitchTestWidget";
// Values stored in the record and kept as item data; only the shown texts are translated.
const QString COLOR_TYPE = QStringLiteral("COLOR");
const QString BLACK_AND_WHITE_TYPE = QStringLiteral("BLACK_AND_WHITE");
} // namespace

class Ui_OpticalPitchTestWidget : public PitchTestFields {
public:
    QLabel* typeLabel;
    QComboBox* typeComboBox;

    void setupUi(QWidget* form) {
        if (form->objectName().isEmpty())
            form->setObjectName("OpticalPitchTestWidget");
        form->resize(378, 288);
        form->setWindowTitle(QCoreApplication::translate(CONTEXT, "Form"));
        PitchTestFields::setupUi(form,
                                 {CONTEXT, "Start Pitch", "End Pitch", "Horizontal Resolution", "Vertical Resolution",
                                  true, 6},
                                 1);
        // The type row takes row 0 of the grid PitchTestFields built, and the tab order below puts
        // its box first.
        typeLabel = new QLabel(QCoreApplication::translate(CONTEXT, "Type"), form);
        typeLabel->setObjectName("typeLabel");
        typeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        typeComboBox = new QComboBox(form);
        typeComboBox->setObjectName("typeComboBox");
        typeComboBox->setMinimumWidth(200);
        typeLabel->setBuddy(typeComboBox);
        gridLayout->addWidget(typeLabel, 0, 0);
        gridLayout->addWidget(typeComboBox, 0, 1);

        const QList<QWidget*> order{typeComboBox, startPitchField, endPitchField, horizontalResolutionField,
                                    verticalResolutionField, widthField, heightField, generateButton};
        for (qsizetype i = 1; i < order.size(); ++i)
            QWidget::setTabOrder(order[i - 1], order[i]);
    }
};

OpticalPitchTestWidget::OpticalPitchTestWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui_OpticalPitchTestWidget) {
    ui->setupUi(this);
    connect(ui->generateButton, &QPushButton::clicked, this, &OpticalPitchTestWidget::onGenerate);
    ui->setUpFields();
    ui->connectEdits<OpticalPitchTestData>(this, [this] { return m_model; });
    ui->typeComboBox->addItem(QCoreApplication::translate(CONTEXT, "Color"), COLOR_TYPE);
    ui->typeComboBox->addItem(QCoreApplication::translate(CONTEXT, "Black and White"), BLACK_AND_WHITE_TYPE);
    // Connected after the items are added: the first addItem makes index 0 current and emits
    // currentIndexChanged, which must not reach onTypeChanged.
    connect(ui->typeComboBox, &QComboBox::currentIndexChanged, this, &OpticalPitchTestWidget::onTypeChanged);
}

OpticalPitchTestWidget::~OpticalPitchTestWidget() {
    delete ui;
}

void OpticalPitchTestWidget::setModel(const std::shared_ptr<OpticalPitchTestData>& model) {
    if (m_model)
        disconnect(m_model.get(), nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        // The type has its own change signal, so it is wired apart from the shared refreshes; it
        // goes with the rest when a later setModel disconnects the record.
        connect(m_model.get(), &OpticalPitchTestData::typeChanged, this, &OpticalPitchTestWidget::showType);
        ui->connectRefreshes(this, m_model);
    }
    updateView();
}

void OpticalPitchTestWidget::updateView() {
    if (!m_model)
        return;
    ui->showAll(*m_model);
    // The type is shown last, through the same method a type change in the record calls.
    showType();
}

void OpticalPitchTestWidget::showType() {
    if (!m_model)
        return;
    // Shown without writing back: an empty type reads as colour but stays empty until the
    // user picks one, and an unknown type shows no choice.
    const QString type = m_model->type();
    // The blocker silences the box until the method ends, so setCurrentIndex does not run
    // onTypeChanged; findData answers -1 for an unknown type, and index -1 clears the box.
    const QSignalBlocker blocker(ui->typeComboBox);
    ui->typeComboBox->setCurrentIndex(ui->typeComboBox->findData(type.isEmpty() ? COLOR_TYPE : type));
}

void OpticalPitchTestWidget::onTypeChanged(int index) {
    // Index -1 comes from a box with no current item; it writes nothing, so the record keeps its
    // type.
    if (m_model && index >= 0)
        m_model->setType(ui->typeComboBox->itemData(index).toString());
}

bool OpticalPitchTestWidget::validate() {
    OpticalPitchTestDataValidator validator(m_model);
    validator.validate();
    return FormUtils::reportErrors(this, CONTEXT, validator.getErrors().errors);
}

void OpticalPitchTestWidget::onGenerate() {
    // As in validate's caller in the mechanical form: without a record there is no check and no
    // accept.
    if (m_model && validate())
        FormUtils::acceptHost(this);
}

} // namespace tavrimond
