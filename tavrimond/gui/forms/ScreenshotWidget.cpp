// The screenshot form.
#include "tavrimond/gui/forms/ScreenshotWidget.h"

#include "data/ScreenshotDataValidator.h"
#include "tavrimond/gui/forms/FormUtils.h"
#include "tavrimond/gui/widgets/IntValidator.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>

namespace tavrimond {

// Builds the form's widget tree. Every widget is created with the form as parent and every layout
// hangs off the form's top layout, so Qt deletes them with the form; only this helper object
// itself is deleted by hand in the destructor.
class Ui_ScreenshotWidget {
public:
    QGridLayout* gridLayout_2;
    QGridLayout* gridLayout;
    QLabel* widthLabel;
    QLineEdit* widthField;
    QLabel* widthUnitLabel;
    QLabel* heightLabel;
    QLineEdit* heightField;
    QLabel* heightUnitLabel;
    QLabel* renderingTypeLabel;
    QComboBox* renderingTypeComboBox;
    QPushButton* generateButton;

    // The inner grid holds three rows of label, field and unit (the type row has no unit). Below
    // it sits a spacer, then the centred "Generate" button. The object name is only set when
    // empty, so a name the caller already gave the form survives.
    void setupUi(QWidget* form) {
        if (form->objectName().isEmpty())
            form->setObjectName("ScreenshotWidget");
        form->resize(304, 184);
        gridLayout_2 = new QGridLayout(form);
        gridLayout_2->setObjectName("gridLayout_2");
        gridLayout = new QGridLayout();
        gridLayout->setObjectName("gridLayout");
        widthLabel = new QLabel(form);
        widthLabel->setObjectName("widthLabel");
        gridLayout->addWidget(widthLabel, 0, 0);
        widthField = new QLineEdit(form);
        widthField->setObjectName("widthField");
        widthField->setMinimumWidth(200);
        gridLayout->addWidget(widthField, 0, 1);
        widthUnitLabel = new QLabel(form);
        widthUnitLabel->setObjectName("widthUnitLabel");
        gridLayout->addWidget(widthUnitLabel, 0, 2);
        heightLabel = new QLabel(form);
        heightLabel->setObjectName("heightLabel");
        gridLayout->addWidget(heightLabel, 1, 0);
        heightField = new QLineEdit(form);
        heightField->setObjectName("heightField");
        gridLayout->addWidget(heightField, 1, 1);
        heightUnitLabel = new QLabel(form);
        heightUnitLabel->setObjectName("heightUnitLabel");
        gridLayout->addWidget(heightUnitLabel, 1, 2);
        renderingTypeLabel = new QLabel(form);
        renderingTypeLabel->setObjectName("renderingTypeLabel");
        renderingTypeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        gridLayout->addWidget(renderingTypeLabel, 2, 0);
        renderingTypeComboBox = new QComboBox(form);
        renderingTypeComboBox->setObjectName("renderingTypeComboBox");
        gridLayout->addWidget(renderingTypeComboBox, 2, 1);
        gridLayout_2->addLayout(gridLayout, 0, 0);
        // The expanding spacer takes all spare height, which keeps the fields at the top and the
        // button at the bottom however tall the form gets.
        gridLayout_2->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
        generateButton = new QPushButton(form);
        generateButton->setObjectName("generateButton");
        gridLayout_2->addWidget(generateButton, 2, 0, Qt::AlignHCenter);

        widthLabel->setBuddy(widthField);
        heightLabel->setBuddy(heightField);
        // Tab order runs width, height, type, "Generate", matching the visual order rather than
        // the order of creation.
        QWidget::setTabOrder(widthField, heightField);
        QWidget::setTabOrder(heightField, renderingTypeComboBox);
        QWidget::setTabOrder(renderingTypeComboBox, generateButton);

        // All texts go through the "ScreenshotWidget" translation context, so translations must be
        // filed under that context.
        form->setWindowTitle(QCoreApplication::translate("ScreenshotWidget", "Form"));
        widthLabel->setText(QCoreApplication::translate("ScreenshotWidget", "Width"));
        widthUnitLabel->setText(QCoreApplication::translate("ScreenshotWidget", "pixels"));
        heightLabel->setText(QCoreApplication::translate("ScreenshotWidget", "Height"));
        heightUnitLabel->setText(QCoreApplication::translate("ScreenshotWidget", "pixels"));
        renderingTypeLabel->setText(QCoreApplication::translate("ScreenshotWidget", "Type"));
        generateButton->setText(QCoreApplication::translate("ScreenshotWidget", "Generate"));
    }
};

// The button only accepts the hosting dialog when a model is set and validate() reports no
// messages; otherwise the dialog stays open with the error box shown.
ScreenshotWidget::ScreenshotWidget(QWidget* parent) : QWidget(parent), ui(new Ui_ScreenshotWidget) {
    ui->setupUi(this);
    connect(ui->generateButton, &QPushButton::clicked, this, [this] {
        if (model && validate())
            FormUtils::acceptHost(this);
    });

    // The field validator only admits integers from 0 to 9999 and at most 10 characters; the
    // narrower range in the placeholder is left to validate().
    for (QLineEdit* field : {ui->widthField, ui->heightField}) {
        field->setValidator(new IntValidator(0, 9999, field));
        field->setPlaceholderText(QStringLiteral("1 - 4000"));
        field->setMaxLength(10);
    }
    // Each field writes on leaving it and keeps the other dimension from the model rather than
    // from the other field, so a half-typed value in the other field is not committed. The size is
    // stored as text, exactly as typed.
    connect(ui->widthField, &QLineEdit::editingFinished, this, [this] {
        if (model)
            model->setSize(SizeData(ui->widthField->text(), model->size().height()));
    });
    connect(ui->heightField, &QLineEdit::editingFinished, this, [this] {
        if (model)
            model->setSize(SizeData(model->size().width(), ui->heightField->text()));
    });

    // Each item carries the type's id as item data; the selection is matched and read back by that
    // id, never by its position in the list.
    for (const ImageRenderingType* type : ImageRenderingType::list())
        ui->renderingTypeComboBox->addItem(type->label(), type->id());
    // This also fires when updateView selects the model's type. An id that ImageRenderingType::get
    // does not know gives null and is ignored.
    connect(ui->renderingTypeComboBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        const ImageRenderingType* type = ImageRenderingType::get(ui->renderingTypeComboBox->itemData(index).toInt());
        if (model && type)
            model->setRenderingType(*type);
    });
}

// Only the plain helper object needs deleting; the widgets it points to belong to this form.
ScreenshotWidget::~ScreenshotWidget() {
    delete ui;
}

// Disconnecting every connection from the old model to this form, including the lambdas whose
// context is this, stops an old model from writing into the fields after a switch. A null model
// leaves the form showing its last values.
void ScreenshotWidget::setModel(const std::shared_ptr<ScreenshotData>& newModel) {
    if (model)
        disconnect(model.get(), nullptr, this, nullptr);
    model = newModel;
    if (!model)
        return;
    // A size change rewrites both fields. A type change selects its item and then refreshes the
    // whole view.
    connect(model.get(), &ScreenshotData::sizeChanged, this, [this] {
        ui->widthField->setText(model->size().width());
        ui->heightField->setText(model->size().height());
    });
    connect(model.get(), &ScreenshotData::renderingTypeChanged, this, [this] {
        ui->renderingTypeComboBox->setCurrentIndex(ui->renderingTypeComboBox->findData(model->renderingType().id()));
        updateView();
    });
    updateView();
}

// Hiding the label and combo box leaves the model's rendering type as it is.
void ScreenshotWidget::setRenderingTypeEnabled(bool enabled) {
    ui->renderingTypeLabel->setVisible(enabled);
    ui->renderingTypeComboBox->setVisible(enabled);
}

// QLineEdit::setText does not emit editingFinished, so showing the size writes nothing back.
// Setting the combo index can emit currentIndexChanged, which passes the model's own type back to
// it.
void ScreenshotWidget::updateView() {
    if (!model)
        return;
    ui->widthField->setText(model->size().width());
    ui->heightField->setText(model->size().height());
    ui->renderingTypeComboBox->setCurrentIndex(ui->renderingTypeComboBox->findData(model->renderingType().id()));
}

// The validator checks the current model, and its message list is handed to
// FormUtils::reportErrors together with the "ScreenshotWidget" context.
bool ScreenshotWidget::validate() {
    ScreenshotDataValidator validator(model);
    validator.validate();
    return FormUtils::reportErrors(this, "ScreenshotWidget", validator.getErrors().errors);
}

} // namespace tavrimond
