// The simulation video form.
#include "tavrimond/gui/forms/SimulationVideoWidget.h"

#include "data/ImageRenderingType.h"
#include "data/VideoFormat.h"
#include "data/VideoResolution.h"
#include "tavrimond/gui/forms/FormUtils.h"
#include "tavrimond/gui/widgets/IntValidator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrimond {

// Builds the form's widget tree and keeps pointers to its parts. Every widget ends up a child of
// the form, so the form deletes them; this holder owns nothing itself.
class Ui_SimulationVideoWidget {
public:
    QGridLayout* gridLayout_2;
    QGridLayout* gridLayout;
    QLabel* formatLabel;
    QComboBox* formatComboBox;
    QLabel* resolutionLabel;
    QComboBox* resolutionComboBox;
    QLabel* framesLabel;
    QHBoxLayout* horizontalLayout;
    QCheckBox* autoFramesCheckBox;
    QStackedWidget* framesStackedWidget;
    QWidget* autoFramesPage;
    QVBoxLayout* autoFramesPageLayout;
    QLineEdit* autoFramesField;
    QWidget* framesPage;
    QVBoxLayout* framesPageLayout;
    QLineEdit* framesField;
    QLabel* multiplierLabel;
    QCheckBox* backAndForthCheckBox;
    QCheckBox* noFlipCheckBox;
    QLabel* renderingTypeLabel;
    QComboBox* renderingTypeComboBox;
    QPushButton* generateButton;

    void setupUi(QWidget* form) {
        if (form->objectName().isEmpty())
            form->setObjectName("SimulationVideoWidget");
        // The minimum width equals the starting width, so the form can grow sideways but not get
        // narrower than it opens.
        form->resize(329, 232);
        form->setMinimumWidth(329);
        // Outer layout on the form: the field grid in row 0, an expanding spacer in row 1 that
        // pushes the button to the bottom, and the centred Generate button in row 2.
        gridLayout_2 = new QGridLayout(form);
        gridLayout_2->setObjectName("gridLayout_2");
        gridLayout = new QGridLayout();
        gridLayout->setObjectName("gridLayout");
        const Qt::Alignment labelAlignment = Qt::AlignRight | Qt::AlignVCenter;

        formatLabel = new QLabel(form);
        formatLabel->setObjectName("formatLabel");
        formatLabel->setAlignment(labelAlignment);
        gridLayout->addWidget(formatLabel, 0, 0);
        formatComboBox = new QComboBox(form);
        formatComboBox->setObjectName("formatComboBox");
        formatComboBox->setMinimumWidth(200);
        // Column 0 holds the right-aligned labels; the combo boxes span columns 1 to 3.
        gridLayout->addWidget(formatComboBox, 0, 1, 1, 3);

        resolutionLabel = new QLabel(form);
        resolutionLabel->setObjectName("resolutionLabel");
        resolutionLabel->setAlignment(labelAlignment);
        gridLayout->addWidget(resolutionLabel, 1, 0);
        resolutionComboBox = new QComboBox(form);
        resolutionComboBox->setObjectName("resolutionComboBox");
        resolutionComboBox->setMinimumWidth(200);
        gridLayout->addWidget(resolutionComboBox, 1, 1, 1, 3);

        framesLabel = new QLabel(form);
        framesLabel->setObjectName("framesLabel");
        framesLabel->setAlignment(labelAlignment);
        gridLayout->addWidget(framesLabel, 2, 0);
        // Frames row: the Auto box sits beside a stacked widget that swaps the read-only automatic
        // count for the editable field, and the multiplier label takes column 3.
        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName("horizontalLayout");
        autoFramesCheckBox = new QCheckBox(form);
        autoFramesCheckBox->setObjectName("autoFramesCheckBox");
        horizontalLayout->addWidget(autoFramesCheckBox);
        framesStackedWidget = new QStackedWidget(form);
        framesStackedWidget->setObjectName("framesStackedWidget");
        // The pages are made without a parent; adding them to the stacked widget reparents them.
        autoFramesPage = new QWidget();
        autoFramesPage->setObjectName("autoFramesPage");
        autoFramesPageLayout = new QVBoxLayout(autoFramesPage);
        autoFramesPageLayout->setObjectName("autoFramesPageLayout");
        // No spacing or margins, so each page is exactly the size of its line edit.
        autoFramesPageLayout->setSpacing(0);
        autoFramesPageLayout->setContentsMargins(0, 0, 0, 0);
        autoFramesField = new QLineEdit(autoFramesPage);
        autoFramesField->setObjectName("autoFramesField");
        autoFramesField->setReadOnly(true);
        autoFramesPageLayout->addWidget(autoFramesField);
        framesStackedWidget->addWidget(autoFramesPage);
        framesPage = new QWidget();
        framesPage->setObjectName("framesPage");
        framesPageLayout = new QVBoxLayout(framesPage);
        framesPageLayout->setObjectName("framesPageLayout");
        framesPageLayout->setSpacing(0);
        framesPageLayout->setContentsMargins(0, 0, 0, 0);
        framesField = new QLineEdit(framesPage);
        framesField->setObjectName("framesField");
        framesPageLayout->addWidget(framesField);
        framesStackedWidget->addWidget(framesPage);
        horizontalLayout->addWidget(framesStackedWidget);
        gridLayout->addLayout(horizontalLayout, 2, 1, 1, 2);
        multiplierLabel = new QLabel(form);
        multiplierLabel->setObjectName("multiplierLabel");
        multiplierLabel->setMinimumWidth(20);
        gridLayout->addWidget(multiplierLabel, 2, 3);

        backAndForthCheckBox = new QCheckBox(form);
        backAndForthCheckBox->setObjectName("backAndForthCheckBox");
        gridLayout->addWidget(backAndForthCheckBox, 3, 1);
        noFlipCheckBox = new QCheckBox(form);
        noFlipCheckBox->setObjectName("noFlipCheckBox");
        gridLayout->addWidget(noFlipCheckBox, 3, 2, 1, 2);

        renderingTypeLabel = new QLabel(form);
        renderingTypeLabel->setObjectName("renderingTypeLabel");
        renderingTypeLabel->setAlignment(labelAlignment);
        gridLayout->addWidget(renderingTypeLabel, 4, 0);
        renderingTypeComboBox = new QComboBox(form);
        renderingTypeComboBox->setObjectName("renderingTypeComboBox");
        gridLayout->addWidget(renderingTypeComboBox, 4, 1, 1, 3);
        // Columns 1 and 2 share any extra width equally, giving the two check boxes of row 3 half
        // each.
        gridLayout->setColumnStretch(1, 1);
        gridLayout->setColumnStretch(2, 1);

        gridLayout_2->addLayout(gridLayout, 0, 0);
        gridLayout_2->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
        generateButton = new QPushButton(form);
        generateButton->setObjectName("generateButton");
        gridLayout_2->addWidget(generateButton, 2, 0, Qt::AlignHCenter);

        // Index 1 is the typed-frames page, added second; it shows until updateAutoFramesPanel
        // switches pages from the model.
        framesStackedWidget->setCurrentIndex(1);
        formatLabel->setBuddy(formatComboBox);
        resolutionLabel->setBuddy(resolutionComboBox);
        // Focus through the Frames label goes to the typed field even while the automatic page is
        // showing.
        framesLabel->setBuddy(framesField);
        renderingTypeLabel->setBuddy(renderingTypeComboBox);
        // Tab order follows the rows top to bottom; the read-only automatic count comes last,
        // after Generate.
        QWidget::setTabOrder(formatComboBox, resolutionComboBox);
        QWidget::setTabOrder(resolutionComboBox, autoFramesCheckBox);
        QWidget::setTabOrder(autoFramesCheckBox, framesField);
        QWidget::setTabOrder(framesField, backAndForthCheckBox);
        QWidget::setTabOrder(backAndForthCheckBox, noFlipCheckBox);
        QWidget::setTabOrder(noFlipCheckBox, renderingTypeComboBox);
        QWidget::setTabOrder(renderingTypeComboBox, generateButton);
        QWidget::setTabOrder(generateButton, autoFramesField);

        const char* context = "SimulationVideoWidget";
        form->setWindowTitle(QCoreApplication::translate(context, "Form"));
        formatLabel->setText(QCoreApplication::translate(context, "Format"));
        resolutionLabel->setText(QCoreApplication::translate(context, "Resolution"));
        framesLabel->setText(QCoreApplication::translate(context, "Frames"));
        autoFramesCheckBox->setText(QCoreApplication::translate(context, "Auto"));
        // Only a starting text: updateBackAndForthCheckboxAndLabel replaces it once a model is
        // set.
        multiplierLabel->setText(QCoreApplication::translate(context, "x 2"));
        backAndForthCheckBox->setText(QCoreApplication::translate(context, "Back and forth"));
        noFlipCheckBox->setText(QCoreApplication::translate(context, "No flipping"));
        renderingTypeLabel->setText(QCoreApplication::translate(context, "Type"));
        generateButton->setText(QCoreApplication::translate(context, "Generate"));
    }
};

namespace {

// Adds one item per registry value in E::list() order, with the label as text and the id as item
// data; valueAt and selectById both rely on that id.
template <typename E>
void fill(QComboBox* box) {
    for (const E* value : E::list())
        box->addItem(value->label(), value->id());
}

// The registry value of the item at index; none for an index without item.
template <typename E>
const E* valueAt(const QComboBox* box, int index) {
    // Index -1, as with an empty box or a cleared selection, gives null, which every handler
    // skips.
    return index < 0 ? nullptr : E::get(box->itemData(index).toInt());
}

// findData gives -1 for an id the box does not hold, which clears the selection; the resulting
// currentIndexChanged(-1) is ignored through valueAt.
void selectById(QComboBox* box, int id) {
    box->setCurrentIndex(box->findData(id));
}

} // namespace

SimulationVideoWidget::SimulationVideoWidget(QWidget* parent) : QWidget(parent), ui(new Ui_SimulationVideoWidget) {
    ui->setupUi(this);
    fill<VideoFormat>(ui->formatComboBox);
    fill<VideoResolution>(ui->resolutionComboBox);
    fill<ImageRenderingType>(ui->renderingTypeComboBox);

    // While typing, 1 to 999 in at most three digits are accepted; the offered 1 to 100 in the
    // placeholder is enforced only by the view model's validator on Generate.
    ui->framesField->setValidator(new IntValidator(1, 999, this));
    ui->framesField->setPlaceholderText(QStringLiteral("%1 - %2").arg(1).arg(100));
    ui->framesField->setMaxLength(3);

    // Each edit reaches the model only when one is set and the item maps to a value. The model's
    // change signal then reselects the same item; the index does not change, so no second signal
    // follows.
    connect(ui->formatComboBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (const VideoFormat* format = valueAt<VideoFormat>(ui->formatComboBox, index); model && format)
            model->setFormat(*format);
    });
    connect(ui->resolutionComboBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (const VideoResolution* resolution = valueAt<VideoResolution>(ui->resolutionComboBox, index);
            model && resolution)
            model->setResolution(*resolution);
    });
    connect(ui->renderingTypeComboBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (const ImageRenderingType* type = valueAt<ImageRenderingType>(ui->renderingTypeComboBox, index);
            model && type)
            model->setRenderingType(*type);
    });
    // The handler reads isChecked rather than the state argument. Setting the box from the model
    // emits stateChanged only on a real change, so a round trip ends after one pass.
    connect(ui->backAndForthCheckBox, &QCheckBox::stateChanged, this, [this] {
        if (model)
            model->setBackAndForthEnabled(ui->backAndForthCheckBox->isChecked());
    });
    connect(ui->noFlipCheckBox, &QCheckBox::stateChanged, this, [this] {
        if (model)
            model->setNoFlippingEnabled(ui->noFlipCheckBox->isChecked());
    });
    connect(ui->autoFramesCheckBox, &QCheckBox::stateChanged, this, [this] {
        if (model)
            model->setAutoFramesEnabled(ui->autoFramesCheckBox->isChecked());
    });
    // textChanged also fires on setText from the model; the equality guards in setModel and
    // updateView keep that echo from rewriting the field.
    connect(ui->framesField, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (model)
            model->setFrames(text);
    });
    // With no model the click does nothing; otherwise the host is accepted only when validation
    // reports no messages.
    connect(ui->generateButton, &QPushButton::clicked, this, [this] {
        if (model && validate())
            FormUtils::acceptHost(this);
    });
}

// Only the holder is deleted here; the widgets it points to are children of this form and go with
// it.
SimulationVideoWidget::~SimulationVideoWidget() {
    delete ui;
}

// Cuts every connection from the old model to this widget first, so a replaced model no longer
// drives the view. A null model leaves the last shown values in place; otherwise each model signal
// is wired to its part of the view and updateView pushes the whole state once.
void SimulationVideoWidget::setModel(const std::shared_ptr<SimulationVideoViewModel>& newModel) {
    if (model)
        disconnect(model.get(), nullptr, this, nullptr);
    model = newModel;
    if (!model)
        return;
    SimulationVideoViewModel* m = model.get();
    // The back-and-forth box depends on the format, so a format change refreshes it too.
    connect(m, &SimulationVideoViewModel::formatChanged, this, [this] {
        selectFormat();
        updateBackAndForthCheckboxAndLabel();
    });
    connect(m, &SimulationVideoViewModel::resolutionChanged, this, &SimulationVideoWidget::selectResolution);
    // Checking the box first matters: the multiplier reads the box's checked state.
    connect(m, &SimulationVideoViewModel::backAndForthEnabledChanged, this, [this] {
        ui->backAndForthCheckBox->setChecked(model->isBackAndForthEnabled());
        updateBackAndForthCheckboxAndLabel();
    });
    connect(m, &SimulationVideoViewModel::renderingTypeChanged, this, &SimulationVideoWidget::selectRenderingType);
    connect(m, &SimulationVideoViewModel::noFlippingEnabledChanged, this,
            [this] { ui->noFlipCheckBox->setChecked(model->isNoFlippingEnabled()); });
    connect(m, &SimulationVideoViewModel::autoFramesEnabledChanged, this,
            &SimulationVideoWidget::updateAutoFramesPanel);
    connect(m, &SimulationVideoViewModel::framesChanged, this, [this] {
        // Only a real difference: rewriting the text under the cursor would move it.
        if (ui->framesField->text() != model->frames())
            ui->framesField->setText(model->frames());
    });
    // The automatic count changes when the choice of sweep changes, even with the typed page
    // showing, so the hidden field stays current.
    connect(m, &SimulationVideoViewModel::autoFramesChanged, this,
            [this] { ui->autoFramesField->setText(QString::number(model->autoFrames())); });
    updateView();
}

// Hides the row rather than disabling it, so the form shows no image-kind choice where none
// applies.
void SimulationVideoWidget::setRenderingTypeEnabled(bool enabled) {
    ui->renderingTypeLabel->setVisible(enabled);
    ui->renderingTypeComboBox->setVisible(enabled);
}

void SimulationVideoWidget::selectFormat() {
    selectById(ui->formatComboBox, model->format().id());
}

void SimulationVideoWidget::selectResolution() {
    selectById(ui->resolutionComboBox, model->resolution().id());
}

void SimulationVideoWidget::selectRenderingType() {
    selectById(ui->renderingTypeComboBox, model->renderingType().id());
}

// Pushes every model value into the widgets. Setting a widget can echo the same value back to the
// model through the handlers above, which is harmless. The back-and-forth update comes last
// because it reads the format box and the check box as they now stand.
void SimulationVideoWidget::updateView() {
    if (!model)
        return;
    selectFormat();
    selectResolution();
    ui->backAndForthCheckBox->setChecked(model->isBackAndForthEnabled());
    selectRenderingType();
    ui->noFlipCheckBox->setChecked(model->isNoFlippingEnabled());
    updateAutoFramesPanel();
    ui->autoFramesCheckBox->setChecked(model->isAutoFramesEnabled());
    // Same guard as the framesChanged handler: only a real difference rewrites the text.
    if (ui->framesField->text() != model->frames())
        ui->framesField->setText(model->frames());
    ui->autoFramesField->setText(QString::number(model->autoFrames()));
    updateBackAndForthCheckboxAndLabel();
}

void SimulationVideoWidget::updateAutoFramesPanel() {
    // Without a model the typed page is shown.
    const bool automatic = model && model->isAutoFramesEnabled();
    ui->framesStackedWidget->setCurrentWidget(automatic ? ui->autoFramesPage : ui->framesPage);
}

// Reads the format from the combo box, not the model. Only MP4 and WEBM enable the box: a checked
// box with MP4 gives "x 2", while with any other format it stays checked but disabled and the
// label says "x 1".
void SimulationVideoWidget::updateBackAndForthCheckboxAndLabel() {
    const VideoFormat* format = valueAt<VideoFormat>(ui->formatComboBox, ui->formatComboBox->currentIndex());
    const bool playable = format && (*format == VideoFormat::MP4 || *format == VideoFormat::WEBM);
    ui->backAndForthCheckBox->setEnabled(playable);
    const bool doubled = playable && ui->backAndForthCheckBox->isChecked();
    ui->multiplierLabel->setText(doubled ? tr("x 2") : tr("x 1"));
}

// No model counts as valid; otherwise the model's messages go to FormUtils::reportErrors under
// this form's context.
bool SimulationVideoWidget::validate() {
    if (!model)
        return true;
    return FormUtils::reportErrors(this, "SimulationVideoWidget", model->validate());
}

} // namespace tavrimond
