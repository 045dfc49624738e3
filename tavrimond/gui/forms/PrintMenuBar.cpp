// Print panel: form, binding to the project, refreshes and edits.
#include "tavrimond/gui/forms/PrintMenuBar.h"

#include "tavrimond/gui/forms/LocaleUtils.h"
#include "tavrimond/gui/forms/MarginProportionLock.h"
#include "tavrimond/gui/forms/TransitionSpeedMapping.h"
#include "tavrimond/gui/widgets/DoubleValidator.h"
#include "tavrimond/gui/widgets/UnitAwareLineEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpacerItem>
#include <QSpinBox>
#include <QStyle>

namespace tavrimond {

// Builds the whole panel in one grid: labels in column 0, editors in column 1, units in column 2,
// while separators, headers and wide editors span several columns.
class Ui_PrintMenuBar {
public:
    QGridLayout* gridLayout_3;
    QGridLayout* gridLayout;
    QGridLayout* gridLayout_2;
    QPushButton* loadImagesButton;
    QFrame* printingDeviceSeparator;
    QLabel* printingDeviceHeader;
    QLabel* horizontalResolutionLabel;
    QLineEdit* horizontalResolutionField;
    QLabel* horizontalResolutionUnitLabel;
    QLabel* verticalResolutionLabel;
    QLineEdit* verticalResolutionField;
    QLabel* verticalResolutionUnitLabel;
    QFrame* lenticularSheetSeparator;
    QLabel* lenticularSheetHeader;
    QLabel* opticalPitchLabel;
    QLineEdit* opticalPitchField;
    QLabel* opticalPitchUnitLabel;
    QLabel* widthLabel;
    UnitAwareLineEdit* widthField;
    QLabel* widthUnitLabel;
    QLabel* heightLabel;
    UnitAwareLineEdit* heightField;
    QLabel* heightUnitLabel;
    QLabel* lensOrientationLabel;
    QComboBox* lensOrientationComboBox;
    QFrame* layoutSeparator;
    QLabel* layoutHeader;
    QLabel* rowsLabel;
    QSpinBox* rowsField;
    QLabel* colsLabel;
    QSpinBox* colsField;
    QLabel* mechanicalPitchLabel;
    QLineEdit* mechanicalPitchField;
    QLabel* mechanicalPitchUnitLabel;
    QFrame* registrationMarksSeparator;
    QLabel* registrationMarksHeader;
    QLabel* marginsPositionLabel;
    QComboBox* marginsPositionComboBox;
    QLabel* marginWidthLabel;
    UnitAwareLineEdit* marginWidthField;
    QLabel* marginWidthUnitLabel;
    QLabel* marginHeightLabel;
    UnitAwareLineEdit* marginHeightField;
    QLabel* marginHeightUnitLabel;
    QFrame* advancedOptionsSeparator;
    QLabel* advancedOptionsHeader;
    QLabel* transitionLabel;
    QLabel* transitionFastLabel;
    QLabel* transitionSlowLabel;
    QSlider* transitionSlider;
    QLabel* transitionValueLabel;
    QLabel* autoBlendLabel;
    QCheckBox* autoBlendCheckBox;
    QLabel* bandingsLabel;
    QSpinBox* sideImagesToBlendField;
    QFrame* butttonSeparator;
    QPushButton* interlaceButton;

    // All texts are translated under the "PrintMenuBar" context.
    static QString tr(const char* text) { return QCoreApplication::translate("PrintMenuBar", text); }

    void setupUi(QWidget* form) {
        // An object name that the caller has already given the form is kept.
        if (form->objectName().isEmpty())
            form->setObjectName("PrintMenuBar");
        form->resize(335, 781);
        form->setWindowTitle(tr("Form"));

        QFont bold;
        bold.setWeight(QFont::Bold);
        const QString buttonStyle = "padding-top: 3px;\npadding-bottom: 3px;\npadding-left: 15px;\npadding-right: 15px;";
        const Qt::Alignment labelAlignment = Qt::AlignRight | Qt::AlignVCenter;

        gridLayout_3 = new QGridLayout(form);
        gridLayout_3->setObjectName("gridLayout_3");
        gridLayout = new QGridLayout();
        gridLayout->setObjectName("gridLayout");
        const QStyle* style = form->style();
        // Only the right margin is fixed, at 15 pixels; the other three follow the current style's
        // layout margins.
        gridLayout->setContentsMargins(style->pixelMetric(QStyle::PM_LayoutLeftMargin),
                                       style->pixelMetric(QStyle::PM_LayoutTopMargin), 15,
                                       style->pixelMetric(QStyle::PM_LayoutBottomMargin));
        gridLayout_3->addLayout(gridLayout, 0, 0);

        // The helpers below create each widget as a child of the form, name it and place it;
        // separators and headers span all three columns, while line, length and spin editors take
        // column 1 only.
        auto separator = [&](const char* name, int row) {
            auto* line = new QFrame(form);
            line->setObjectName(name);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            gridLayout->addWidget(line, row, 0, 1, 3);
            return line;
        };
        auto header = [&](const char* name, const char* text, int row) {
            auto* label = new QLabel(tr(text), form);
            label->setObjectName(name);
            label->setFont(bold);
            gridLayout->addWidget(label, row, 0, 1, 3);
            return label;
        };
        auto label = [&](const char* name, const char* text, int row, int column = 0) {
            auto* result = new QLabel(tr(text), form);
            result->setObjectName(name);
            gridLayout->addWidget(result, row, column);
            return result;
        };
        auto lineEdit = [&](const char* name, int row) {
            auto* field = new QLineEdit(form);
            field->setObjectName(name);
            gridLayout->addWidget(field, row, 1);
            return field;
        };
        auto lengthEdit = [&](const char* name, int row) {
            auto* field = new UnitAwareLineEdit(form);
            field->setObjectName(name);
            gridLayout->addWidget(field, row, 1);
            return field;
        };
        auto spinBox = [&](const char* name, int row, int minimum, int maximum) {
            auto* field = new QSpinBox(form);
            field->setObjectName(name);
            field->setRange(minimum, maximum);
            gridLayout->addWidget(field, row, 1);
            return field;
        };
        // The two items added here are placeholders; the constructor clears the box and refills it
        // with labelled items that carry ids.
        auto comboBox = [&](const char* name, int row, const char* first, const char* second) {
            auto* box = new QComboBox(form);
            box->setObjectName(name);
            box->addItem(tr(first));
            box->addItem(tr(second));
            gridLayout->addWidget(box, row, 1, 1, 2);
            return box;
        };

        loadImagesButton = new QPushButton(tr("Load images..."), form);
        loadImagesButton->setObjectName("loadImagesButton");
        loadImagesButton->setStyleSheet(buttonStyle);
        // The load button takes the whole of row 0 across all three columns.
        gridLayout->addWidget(loadImagesButton, 0, 0, 1, 3);

        printingDeviceSeparator = separator("printingDeviceSeparator", 1);
        printingDeviceHeader = header("printingDeviceHeader", "Printing device", 2);
        horizontalResolutionLabel = label("horizontalResolutionLabel", "Horiz. resolution", 3);
        horizontalResolutionField = lineEdit("horizontalResolutionField", 3);
        horizontalResolutionUnitLabel = label("horizontalResolutionUnitLabel", "PPI", 3, 2);
        verticalResolutionLabel = label("verticalResolutionLabel", "Vert. resolution", 4);
        verticalResolutionField = lineEdit("verticalResolutionField", 4);
        verticalResolutionUnitLabel = label("verticalResolutionUnitLabel", "PPI", 4, 2);

        lenticularSheetSeparator = separator("lenticularSheetSeparator", 5);
        lenticularSheetHeader = header("lenticularSheetHeader", "Lenticular sheet", 6);
        opticalPitchLabel = label("opticalPitchLabel", "Optical pitch", 7);
        opticalPitchField = lineEdit("opticalPitchField", 7);
        opticalPitchUnitLabel = label("opticalPitchUnitLabel", "LPI", 7, 2);
        widthLabel = label("widthLabel", "Width", 8);
        widthField = lengthEdit("widthField", 8);
        widthUnitLabel = label("widthUnitLabel", "in", 8, 2);
        heightLabel = label("heightLabel", "Height", 9);
        heightField = lengthEdit("heightField", 9);
        heightUnitLabel = label("heightUnitLabel", "in", 9, 2);
        lensOrientationLabel = label("lensOrientationLabel", "Lens orientation", 10);
        lensOrientationComboBox = comboBox("lensOrientationComboBox", 10, "Horizontal", "Vertical");

        layoutSeparator = separator("layoutSeparator", 11);
        layoutHeader = header("layoutHeader", "Layout", 12);
        rowsLabel = label("rowsLabel", "Rows", 13);
        rowsField = spinBox("rowsField", 13, 1, 10);
        colsLabel = label("colsLabel", "Columns", 14);
        colsField = spinBox("colsField", 14, 1, 10);
        mechanicalPitchLabel = label("mechanicalPitchLabel", "Mechanical pitch", 15);
        mechanicalPitchField = lineEdit("mechanicalPitchField", 15);
        mechanicalPitchUnitLabel = label("mechanicalPitchUnitLabel", "LPI", 15, 2);
        // These three labels get a horizontal-only alignment through the layout, not through their
        // own alignment as the other labels get further down.
        for (QLabel* placed : {rowsLabel, colsLabel, mechanicalPitchLabel})
            gridLayout->setAlignment(placed, Qt::AlignRight);

        registrationMarksSeparator = separator("registrationMarksSeparator", 16);
        registrationMarksHeader = header("registrationMarksHeader", "Registration marks", 17);
        marginsPositionLabel = label("marginsPositionLabel", "Position", 18);
        marginsPositionComboBox = comboBox("marginsPositionComboBox", 18, "Inside", "Outside");
        marginWidthLabel = label("marginWidthLabel", "Margin left/right", 19);
        marginWidthField = lengthEdit("marginWidthField", 19);
        marginWidthUnitLabel = label("marginWidthUnitLabel", "in", 19, 2);
        marginHeightLabel = label("marginHeightLabel", "Margin top/bottom", 20);
        marginHeightField = lengthEdit("marginHeightField", 20);
        marginHeightUnitLabel = label("marginHeightUnitLabel", "in", 20, 2);

        advancedOptionsSeparator = separator("advancedOptionsSeparator", 21);
        advancedOptionsHeader = header("advancedOptionsHeader", "Advanced options", 22);
        transitionLabel = label("transitionLabel", "Transition speed", 23);
        // Bottom alignment puts this label level with the slider, which sits in the lower row of
        // the nested grid.
        transitionLabel->setAlignment(Qt::AlignRight | Qt::AlignBottom);
        // The nested grid puts the Slow and Fast captions above the slider, which spans both of
        // its columns, and the grid sits in the field column of row 23.
        gridLayout_2 = new QGridLayout();
        gridLayout_2->setObjectName("gridLayout_2");
        gridLayout_2->setSpacing(0);
        // The object names say the opposite of the texts: the slow end is on the left.
        transitionFastLabel = new QLabel(tr("Slow"), form);
        transitionFastLabel->setObjectName("transitionFastLabel");
        gridLayout_2->addWidget(transitionFastLabel, 0, 0);
        transitionSlowLabel = new QLabel(tr("Fast"), form);
        transitionSlowLabel->setObjectName("transitionSlowLabel");
        transitionSlowLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        gridLayout_2->addWidget(transitionSlowLabel, 0, 1);
        transitionSlider = new QSlider(Qt::Horizontal, form);
        transitionSlider->setObjectName("transitionSlider");
        // Eleven positions from 0 to 10, one per key or page step, starting in the middle at 5.
        transitionSlider->setRange(0, 10);
        transitionSlider->setSingleStep(1);
        transitionSlider->setPageStep(1);
        transitionSlider->setValue(5);
        transitionSlider->setTickPosition(QSlider::NoTicks);
        transitionSlider->setTickInterval(1);
        gridLayout_2->addWidget(transitionSlider, 1, 0, 1, 2);
        gridLayout->addLayout(gridLayout_2, 23, 1);
        // The caption starts as "5" to match the slider's start value, until showTransition writes
        // the stored position.
        transitionValueLabel = new QLabel("5", form);
        transitionValueLabel->setObjectName("transitionValueLabel");
        transitionValueLabel->setAlignment(Qt::AlignCenter);
        gridLayout->addWidget(transitionValueLabel, 23, 2, Qt::AlignBottom);

        autoBlendLabel = label("autoBlendLabel", "Auto blend", 24);
        autoBlendCheckBox = new QCheckBox(form);
        autoBlendCheckBox->setObjectName("autoBlendCheckBox");
        autoBlendCheckBox->setFont(bold);
        autoBlendCheckBox->setStyleSheet("padding-top: 6px; padding-bottom: 6px;");
        gridLayout->addWidget(autoBlendCheckBox, 24, 1);
        bandingsLabel = label("bandingsLabel", "Side images to blend", 25);
        sideImagesToBlendField = spinBox("sideImagesToBlendField", 25, 0, 999);

        butttonSeparator = separator("butttonSeparator", 26);
        interlaceButton = new QPushButton(tr("Interlace"), form);
        interlaceButton->setObjectName("interlaceButton");
        interlaceButton->setStyleSheet(buttonStyle);
        gridLayout->addWidget(interlaceButton, 27, 1, 1, 2);
        // The expanding spacer below the button keeps all rows at the top when the panel is taller
        // than its content.
        gridLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding), 28, 0, 1, 3);

        // Labels of rows with a unit or a combo box are right-aligned and vertically centred.
        for (QLabel* aligned : {horizontalResolutionLabel, verticalResolutionLabel, opticalPitchLabel, widthLabel,
                                heightLabel, lensOrientationLabel, marginsPositionLabel, marginWidthLabel,
                                marginHeightLabel, autoBlendLabel, bandingsLabel})
            aligned->setAlignment(labelAlignment);

        widthLabel->setBuddy(widthField);
        mechanicalPitchLabel->setBuddy(mechanicalPitchField);
        marginWidthLabel->setBuddy(marginWidthField);
        marginsPositionLabel->setBuddy(marginsPositionComboBox);
        bandingsLabel->setBuddy(sideImagesToBlendField);
        opticalPitchLabel->setBuddy(opticalPitchField);
        rowsLabel->setBuddy(rowsField);
        lensOrientationLabel->setBuddy(lensOrientationComboBox);
        autoBlendLabel->setBuddy(autoBlendCheckBox);
        verticalResolutionLabel->setBuddy(verticalResolutionField);
        colsLabel->setBuddy(colsField);
        horizontalResolutionLabel->setBuddy(horizontalResolutionField);
        heightLabel->setBuddy(heightField);
        marginHeightLabel->setBuddy(marginHeightField);

        // setTabOrder is chained pair by pair, so Tab moves down the panel from the load button to
        // the interlace button.
        const QList<QWidget*> tabOrder{loadImagesButton,        horizontalResolutionField, verticalResolutionField,
                                       opticalPitchField,       widthField,                heightField,
                                       lensOrientationComboBox, rowsField,                 colsField,
                                       mechanicalPitchField,    marginsPositionComboBox,   marginWidthField,
                                       marginHeightField,       transitionSlider,          autoBlendCheckBox,
                                       sideImagesToBlendField,  interlaceButton};
        for (qsizetype i = 1; i < tabOrder.size(); ++i)
            QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }
};

namespace {

// Whether a length field still shows the stored inch value as it was put there, so that
// leaving the field untouched (or re-shown in another unit) does not rewrite the record.
bool showsStoredLength(const UnitAwareLineEdit& field, const QString& stored) {
    bool ok = false;
    const double inches = stored.toDouble(&ok);
    // A stored value that does not parse, such as an empty one, counts as shown only when the
    // field is empty too.
    if (!ok)
        return field.text().isEmpty();
    // The stored inches are converted to the unit the field currently shows, formatted with five
    // decimals in the default locale and compared as text; with the cm label, stored "1" matches
    // only if the field text equals the formatted CM.fromInches(1).
    const LengthUnitData& unit = field.currentUnitLabel() == LengthUnitData::CM.label() ? LengthUnitData::CM
                                                                                        : LengthUnitData::INCH;
    return field.text() == formatValue(unit.fromInches(inches), 5, QLocale());
}

void setUpNumberField(QLineEdit* field, double top, int decimals, const QString& low, const QString& high) {
    // The validator's floor is always 0; top and decimals differ per field, and the placeholder
    // shows only the low and high hint passed in.
    field->setValidator(new DoubleValidator(0, top, decimals, field));
    field->setPlaceholderText(QStringLiteral("%1 - %2").arg(low, high));
    field->setMaxLength(10);
}

void setUpLengthField(UnitAwareLineEdit* field, double placeholderMinimum) {
    // Every length field gets 0 to 999 with five decimals; only the fourth argument differs, 0.5
    // for the sheet size and 0 for the margins.
    field->setRange(0, 999, 5, placeholderMinimum, 100);
    field->setMaxLength(10);
}

} // namespace

PrintMenuBar::PrintMenuBar(QAction* loadImagesAction, QAction* interlaceAction, QWidget* parent)
    : QWidget(parent), ui(new Ui_PrintMenuBar) {
    // setupUi must run first, since every ui pointer used below is created there.
    ui->setupUi(this);

    // Resolutions accept 0 to 99999 with three decimals while the placeholder hints at 10 to
    // 10353; the pitches below accept 0 to 9999 with five decimals and a 1 to 1000 hint.
    setUpNumberField(ui->horizontalResolutionField, 99999, 3, "10", "10353");
    setUpNumberField(ui->verticalResolutionField, 99999, 3, "10", "10353");
    connect(ui->horizontalResolutionField, &QLineEdit::editingFinished, this,
            &PrintMenuBar::horizontalResolutionFieldEditingFinished);
    connect(ui->verticalResolutionField, &QLineEdit::editingFinished, this,
            &PrintMenuBar::verticalResolutionFieldEditingFinished);

    setUpNumberField(ui->opticalPitchField, 9999, 5, "1", "1000");
    setUpNumberField(ui->mechanicalPitchField, 9999, 5, "1", "1000");
    connect(ui->opticalPitchField, &QLineEdit::editingFinished, this, &PrintMenuBar::opticalPitchFieldEditingFinished);
    connect(ui->mechanicalPitchField, &QLineEdit::editingFinished, this,
            &PrintMenuBar::mechanicalPitchFieldEditingFinished);

    setUpLengthField(ui->widthField, 0.5);
    setUpLengthField(ui->heightField, 0.5);
    connect(ui->widthField, &QLineEdit::editingFinished, this, &PrintMenuBar::widthFieldEditingFinished);
    connect(ui->heightField, &QLineEdit::editingFinished, this, &PrintMenuBar::heightFieldEditingFinished);

    // Spin boxes report each value change, not only the end of editing, so every arrow step
    // reaches the record.
    connect(ui->rowsField, &QSpinBox::valueChanged, this, &PrintMenuBar::rowsEditingFinished);
    connect(ui->colsField, &QSpinBox::valueChanged, this, &PrintMenuBar::colsEditingFinished);

    if (loadImagesAction) {
        // Reparenting makes the panel own the action, so it is deleted together with the panel.
        loadImagesAction->setParent(this);
        // The action is the connection's context, so the connection ends when the action is
        // destroyed.
        connect(ui->loadImagesButton, &QPushButton::clicked, loadImagesAction, [loadImagesAction] {
            loadImagesAction->trigger();
        });
    }
    if (interlaceAction) {
        interlaceAction->setParent(this);
        // The interlace button takes its text from the action, replacing the translated
        // "Interlace"; the load button keeps its own text.
        ui->interlaceButton->setText(interlaceAction->text());
        connect(ui->interlaceButton, &QPushButton::clicked, interlaceAction, [interlaceAction] {
            interlaceAction->trigger();
        });
    }

    // These two controls write to the image record, not to the print record.
    connect(ui->sideImagesToBlendField, &QSpinBox::valueChanged, this, &PrintMenuBar::sideImagesToBlendEditingFinished);
    connect(ui->autoBlendCheckBox, &QCheckBox::stateChanged, this, &PrintMenuBar::autoBlendChanged);

    // The placeholder items from setupUi are replaced by items whose data is the id, which
    // showLensOrientation finds with findData and lensOrientationChanged reads back.
    ui->lensOrientationComboBox->clear();
    for (const LensOrientationData* orientation : {&LensOrientationData::HORIZONTAL, &LensOrientationData::VERTICAL})
        ui->lensOrientationComboBox->addItem(orientation->label(), orientation->id());
    // Connected only after filling, so adding the first item, which makes it current, does not
    // call the slot.
    connect(ui->lensOrientationComboBox, &QComboBox::currentIndexChanged, this, &PrintMenuBar::lensOrientationChanged);

    ui->marginsPositionComboBox->clear();
    for (const MarginsPositionData* position : {&MarginsPositionData::INSIDE, &MarginsPositionData::OUTSIDE})
        ui->marginsPositionComboBox->addItem(position->label(), position->id());
    connect(ui->marginsPositionComboBox, &QComboBox::currentIndexChanged, this, &PrintMenuBar::marginsPositionChanged);

    setUpLengthField(ui->marginWidthField, 0);
    setUpLengthField(ui->marginHeightField, 0);
    connect(ui->marginWidthField, &QLineEdit::editingFinished, this, &PrintMenuBar::marginWidthFieldEditingFinished);
    connect(ui->marginHeightField, &QLineEdit::editingFinished, this, &PrintMenuBar::marginHeightFieldEditingFinished);

    // All four length fields follow the same setting, so one field's signal serves them all.
    for (QLabel* unitLabel : {ui->widthUnitLabel, ui->heightUnitLabel, ui->marginWidthUnitLabel, ui->marginHeightUnitLabel}) {
        unitLabel->setText(ui->widthField->currentUnitLabel());
        connect(ui->widthField, &UnitAwareLineEdit::unitLabelChanged, unitLabel, &QLabel::setText);
    }

    connect(ui->transitionSlider, &QSlider::valueChanged, this, &PrintMenuBar::transitionChanged);
}

PrintMenuBar::~PrintMenuBar() {
    // ui is a plain pointer owned by the panel and released here; its widgets are children of the
    // panel.
    delete ui;
}

std::shared_ptr<PrintData> PrintMenuBar::print() const {
    // Without a project there is no record, and every refresh and edit below then returns without
    // effect.
    return m_project ? m_project->print() : nullptr;
}

std::shared_ptr<ImageData> PrintMenuBar::image() const {
    const std::shared_ptr<PrintData> record = print();
    // Null when there is no record or the record has no image.
    return record ? record->image() : nullptr;
}

void PrintMenuBar::setModel(const std::shared_ptr<ProjectData>& project) {
    // All connections from the old record and its image to this panel are dropped before
    // switching, so their signals stop refreshing these fields.
    if (const std::shared_ptr<PrintData> previous = print()) {
        disconnect(previous.get(), nullptr, this, nullptr);
        if (previous->image())
            disconnect(previous->image().get(), nullptr, this, nullptr);
    }
    // The panel keeps a shared reference to the project for as long as it is the model.
    m_project = project;
    const std::shared_ptr<PrintData> record = print();
    if (record) {
        connect(record.get(), &PrintData::opticalPitchChanged, this, &PrintMenuBar::showOpticalPitch);
        connect(record.get(), &PrintData::mechanicalPitchChanged, this, &PrintMenuBar::showMechanicalPitch);
        connect(record.get(), &PrintData::horizontalResolutionChanged, this, &PrintMenuBar::showHorizontalResolution);
        connect(record.get(), &PrintData::verticalResolutionChanged, this, &PrintMenuBar::showVerticalResolution);
        connect(record.get(), &PrintData::widthChanged, this, &PrintMenuBar::showWidth);
        connect(record.get(), &PrintData::heightChanged, this, &PrintMenuBar::showHeight);
        connect(record.get(), &PrintData::marginWidthChanged, this, &PrintMenuBar::showMarginWidth);
        connect(record.get(), &PrintData::marginHeightChanged, this, &PrintMenuBar::showMarginHeight);
        connect(record.get(), &PrintData::rowsChanged, this, &PrintMenuBar::showRows);
        connect(record.get(), &PrintData::colsChanged, this, &PrintMenuBar::showCols);
        // Also followed so that a change from elsewhere (a loaded project, another panel)
        // never leaves a stale choice on screen.
        connect(record.get(), &PrintData::marginsPositionChanged, this, &PrintMenuBar::showMarginsPosition);
        connect(record.get(), &PrintData::lensOrientationChanged, this, &PrintMenuBar::showLensOrientation);
        // Image signals are connected only if the record has an image at this moment.
        if (const std::shared_ptr<ImageData> images = record->image()) {
            connect(images.get(), &ImageData::autoBlendChanged, this, &PrintMenuBar::showAutoBlend);
            connect(images.get(), &ImageData::transitionCurveWeightChanged, this, &PrintMenuBar::showTransition);
            connect(images.get(), &ImageData::sideImagesToBlendChanged, this, &PrintMenuBar::showSideImagesToBlend);
        }
    }
    // Called even when there is no record; updateView then returns and the fields keep what they
    // last showed.
    updateView();
}

void PrintMenuBar::updateView() {
    // Each show method checks the record on its own; this check only skips the whole pass at once.
    if (!print())
        return;
    showOpticalPitch();
    showMechanicalPitch();
    showHorizontalResolution();
    showVerticalResolution();
    showWidth();
    showHeight();
    showAutoBlend();
    showMarginsPosition();
    showLensOrientation();
    showMarginWidth();
    showMarginHeight();
    showTransition();
    showRows();
    showCols();
    showSideImagesToBlend();
}

// Refreshes ---------------------------------------------------------------------------------

void PrintMenuBar::showOpticalPitch() {
    // Line edits are written without a signal blocker because setText does not emit
    // editingFinished, so a refresh never writes back to the record.
    if (const auto record = print())
        ui->opticalPitchField->setText(LocaleUtils::toLocaleNumber(record->opticalPitch()));
}

void PrintMenuBar::showMechanicalPitch() {
    if (const auto record = print())
        ui->mechanicalPitchField->setText(LocaleUtils::toLocaleNumber(record->mechanicalPitch()));
}

void PrintMenuBar::showHorizontalResolution() {
    if (const auto record = print())
        ui->horizontalResolutionField->setText(LocaleUtils::toLocaleNumber(record->horizontalResolution()));
}

void PrintMenuBar::showVerticalResolution() {
    if (const auto record = print())
        ui->verticalResolutionField->setText(LocaleUtils::toLocaleNumber(record->verticalResolution()));
}

void PrintMenuBar::showWidth() {
    if (const auto record = print())
        ui->widthField->setValue(record->width());
}

void PrintMenuBar::showHeight() {
    if (const auto record = print())
        ui->heightField->setValue(record->height());
}

void PrintMenuBar::showMarginWidth() {
    if (const auto record = print())
        ui->marginWidthField->setValue(record->marginWidth());
}

void PrintMenuBar::showMarginHeight() {
    if (const auto record = print())
        ui->marginHeightField->setValue(record->marginHeight());
}

void PrintMenuBar::showAutoBlend() {
    if (const auto images = image()) {
        // The blocker keeps setChecked from emitting stateChanged, which would call
        // autoBlendChanged and write the value straight back.
        const QSignalBlocker blocker(ui->autoBlendCheckBox);
        ui->autoBlendCheckBox->setChecked(images->autoBlend());
    }
}

void PrintMenuBar::showTransition() {
    if (const auto images = image()) {
        // The stored weight is turned into a slider position; the value caption is set here by
        // hand, as the blocked slider emits nothing.
        const int position = TransitionSpeedMapping::positionForWeight(images->transitionCurveWeight());
        const QSignalBlocker blocker(ui->transitionSlider);
        ui->transitionSlider->setValue(position);
        ui->transitionValueLabel->setText(QString::number(position));
    }
}

void PrintMenuBar::showRows() {
    if (const auto record = print()) {
        // Blocking valueChanged keeps rowsEditingFinished from running during a refresh.
        const QSignalBlocker blocker(ui->rowsField);
        ui->rowsField->setValue(record->rows());
    }
}

void PrintMenuBar::showCols() {
    if (const auto record = print()) {
        const QSignalBlocker blocker(ui->colsField);
        ui->colsField->setValue(record->cols());
        // Columns set from elsewhere (the headless defaults, a script) enable the field too.
        showMechanicalPitchEnabled();
    }
}

void PrintMenuBar::showSideImagesToBlend() {
    if (const auto images = image()) {
        const QSignalBlocker blocker(ui->sideImagesToBlendField);
        ui->sideImagesToBlendField->setValue(images->sideImagesToBlend());
    }
}

void PrintMenuBar::showMarginsPosition() {
    if (const auto record = print()) {
        const QSignalBlocker blocker(ui->marginsPositionComboBox);
        // findData returns -1 for an id not among the items, which leaves the box with no current
        // item.
        ui->marginsPositionComboBox->setCurrentIndex(
            ui->marginsPositionComboBox->findData(record->marginsPosition().id()));
    }
}

void PrintMenuBar::showLensOrientation() {
    if (const auto record = print()) {
        const QSignalBlocker blocker(ui->lensOrientationComboBox);
        ui->lensOrientationComboBox->setCurrentIndex(
            ui->lensOrientationComboBox->findData(record->lensOrientation().id()));
    }
}

void PrintMenuBar::showMechanicalPitchEnabled() {
    // The mechanical pitch field is enabled only with two or more columns; with cols at 1 it is
    // greyed out.
    if (const auto record = print())
        ui->mechanicalPitchField->setEnabled(record->cols() > 1);
}

// Edits -------------------------------------------------------------------------------------

namespace {

// Stores a typed number of a plain field; true when the record changed.
template <typename Getter, typename Setter>
bool storeNumber(PrintData& record, const QLineEdit& field, Getter get, Setter set) {
    // The typed text is brought to the standard "." form before comparing, so retyping the stored
    // value in the locale's form counts as no change and emits nothing.
    const QString value = LocaleUtils::toStandardNumber(field.text());
    if (value == (record.*get)())
        return false;
    (record.*set)(value);
    return true;
}

} // namespace

void PrintMenuBar::opticalPitchFieldEditingFinished() {
    // dataChanged is emitted only when storeNumber reports that the record really changed.
    if (const auto record = print();
        record && storeNumber(*record, *ui->opticalPitchField, &PrintData::opticalPitch, &PrintData::setOpticalPitch))
        emit record->dataChanged();
}

void PrintMenuBar::mechanicalPitchFieldEditingFinished() {
    if (const auto record = print(); record && storeNumber(*record, *ui->mechanicalPitchField,
                                                           &PrintData::mechanicalPitch, &PrintData::setMechanicalPitch))
        emit record->dataChanged();
}

void PrintMenuBar::horizontalResolutionFieldEditingFinished() {
    if (const auto record = print();
        record && storeNumber(*record, *ui->horizontalResolutionField, &PrintData::horizontalResolution,
                              &PrintData::setHorizontalResolution))
        emit record->dataChanged();
}

void PrintMenuBar::verticalResolutionFieldEditingFinished() {
    if (const auto record = print();
        record && storeNumber(*record, *ui->verticalResolutionField, &PrintData::verticalResolution,
                              &PrintData::setVerticalResolution))
        emit record->dataChanged();
}

void PrintMenuBar::widthFieldEditingFinished() {
    const auto record = print();
    // Leaving the field with the stored value still displayed, even in another unit, stops here,
    // so the display's rounding never rewrites the record.
    if (!record || showsStoredLength(*ui->widthField, record->width()))
        return;
    const QString value = ui->widthField->value();
    // A converted value equal to the stored text also ends here without a signal.
    if (value == record->width())
        return;
    record->setWidth(value);
    // Only a non-empty width triggers the locked-proportion update of the heights; clearing the
    // width stores the empty value alone.
    if (!value.isEmpty())
        updateHeightsForLockedProportions();
    emit record->dataChanged();
}

void PrintMenuBar::heightFieldEditingFinished() {
    const auto record = print();
    if (!record || showsStoredLength(*ui->heightField, record->height()))
        return;
    const QString value = ui->heightField->value();
    if (value == record->height())
        return;
    record->setHeight(value);
    // After either size changes, the margin height follows the margin width.
    if (!value.isEmpty())
        updateHeightsForLockedProportions();
    emit record->dataChanged();
}

void PrintMenuBar::marginWidthFieldEditingFinished() {
    const auto record = print();
    if (!record || showsStoredLength(*ui->marginWidthField, record->marginWidth()))
        return;
    const QString value = ui->marginWidthField->value();
    if (value == record->marginWidth())
        return;
    // Without a value or without a sheet width there is nothing to check the margin against, so it
    // is stored directly and no proportion update runs.
    if (value.isEmpty() || record->width().isEmpty()) {
        record->setMarginWidth(value);
    } else {
        // A margin that MarginProportionLock rejects against the width is not stored;
        // showMarginWidth puts the stored margin back in the field and no signal is emitted.
        if (!MarginProportionLock::accepts(value, record->width())) {
            showMarginWidth();
            return;
        }
        record->setMarginWidth(value);
        updateHeightsForLockedProportions();
    }
    // Margin edits emit layoutChanged, unlike the size and number edits, which emit dataChanged.
    emit record->layoutChanged();
}

void PrintMenuBar::marginHeightFieldEditingFinished() {
    const auto record = print();
    if (!record || showsStoredLength(*ui->marginHeightField, record->marginHeight()))
        return;
    const QString value = ui->marginHeightField->value();
    if (value == record->marginHeight())
        return;
    // Mirrors the margin width case against the sheet height, and on success updates the widths
    // instead of the heights.
    if (value.isEmpty() || record->height().isEmpty()) {
        record->setMarginHeight(value);
    } else {
        if (!MarginProportionLock::accepts(value, record->height())) {
            showMarginHeight();
            return;
        }
        record->setMarginHeight(value);
        updateWidthsForLockedProportions();
    }
    emit record->layoutChanged();
}

void PrintMenuBar::rowsEditingFinished() {
    // Rows and columns are stored without this panel emitting dataChanged or layoutChanged.
    if (const auto record = print(); record && ui->rowsField->value() != record->rows())
        record->setRows(ui->rowsField->value());
}

void PrintMenuBar::colsEditingFinished() {
    const auto record = print();
    if (!record || ui->colsField->value() == record->cols())
        return;
    record->setCols(ui->colsField->value());
    // The enabled state is refreshed at once, as well as through showCols should the record emit
    // colsChanged.
    showMechanicalPitchEnabled();
}

void PrintMenuBar::sideImagesToBlendEditingFinished() {
    // Compared first, so a refresh-equal value does not call the setter.
    if (const auto images = image(); images && ui->sideImagesToBlendField->value() != images->sideImagesToBlend())
        images->setSideImagesToBlend(ui->sideImagesToBlendField->value());
}

void PrintMenuBar::autoBlendChanged() {
    // The check state is stored on every change without comparing it to the record first.
    if (const auto images = image())
        images->setAutoBlend(ui->autoBlendCheckBox->isChecked());
}

void PrintMenuBar::lensOrientationChanged() {
    const auto record = print();
    // The combo's item data holds the id; if get finds no orientation for it, nothing is stored.
    const LensOrientationData* orientation =
        LensOrientationData::get(ui->lensOrientationComboBox->currentData().toInt());
    if (record && orientation)
        record->setLensOrientation(*orientation);
}

void PrintMenuBar::marginsPositionChanged() {
    const auto record = print();
    const MarginsPositionData* position = MarginsPositionData::get(ui->marginsPositionComboBox->currentData().toInt());
    if (!record || !position)
        return;
    record->setMarginsPosition(*position);
    // Switching to Inside re-applies the locked proportions from whichever margin is set, the
    // width first; with neither margin set only the position changes.
    if (*position == MarginsPositionData::INSIDE) {
        if (!record->marginWidth().isEmpty())
            updateHeightsForLockedProportions();
        else if (!record->marginHeight().isEmpty())
            updateWidthsForLockedProportions();
    }
    // layoutChanged is emitted for every stored position, Outside included.
    emit record->layoutChanged();
}

void PrintMenuBar::transitionChanged(int position) {
    const auto images = image();
    // A stored weight between two steps stays until the slider really moves off its step.
    if (!images || TransitionSpeedMapping::positionForWeight(images->transitionCurveWeight()) == position)
        return;
    // Only a real step change stores a new weight, derived from the position by weightForPosition.
    images->setTransitionCurveWeight(TransitionSpeedMapping::weightForPosition(position));
}

void PrintMenuBar::updateWidthsForLockedProportions() {
    // Both helpers are no-ops without a record and leave the proportion rule itself to
    // MarginProportionLock.
    if (const auto record = print())
        MarginProportionLock::updateWidths(*record);
}

void PrintMenuBar::updateHeightsForLockedProportions() {
    if (const auto record = print())
        MarginProportionLock::updateHeights(*record);
}

} // namespace tavrimond
