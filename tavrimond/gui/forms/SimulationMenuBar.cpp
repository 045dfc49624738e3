// The simulation panel.
#include "tavrimond/gui/forms/SimulationMenuBar.h"

#include "data/PrintData.h"
#include "data/SimulationData.h"
#include "tavrimond/gui/forms/LocaleUtils.h"
#include "tavrimond/gui/widgets/ColorBox.h"
#include "tavrimond/gui/widgets/DoubleValidator.h"
#include "tavrimond/gui/widgets/UnitAwareLineEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QStyle>

namespace tavrimond {

// Builds the panel as one inner grid with columns for label, field and unit, in rows 0 to 10 from
// the load button down to a closing spacer. Widgets are parented to the form, so Qt deletes them
// with it. The object names set here are the ones other code looks fields up by.
class Ui_SimulationMenuBar {
public:
    QGridLayout* gridLayout_2;
    QGridLayout* gridLayout;
    QPushButton* loadInterlacedImageButton;
    QLabel* imageInfoField;
    QFrame* line;
    QLabel* simulationPropertiesHeader;
    QLabel* interlacingDistanceLabel;
    UnitAwareLineEdit* interlacingDistanceField;
    QLabel* interlacingDistanceUnitLabel;
    QLabel* angleOfViewLabel;
    QLineEdit* angleOfViewField;
    QLabel* angleOfViewUnitLabel;
    QLabel* frameLabel;
    QHBoxLayout* frameLayout;
    ColorBox* frameColorPanel;
    ColorBox* backgroundColorPanel;
    UnitAwareLineEdit* frameField;
    QLabel* frameUnitLabel;
    QLabel* hideRegistrationLabel;
    QCheckBox* hideRegistreationCheckBox;
    QFrame* simulateButtonSeparator;
    QPushButton* simulateButton;

    // Makes a sunken horizontal line used as a row divider. The name argument becomes the line's
    // object name.
    static QFrame* separator(QWidget* form, const char* name) {
        auto* frame = new QFrame(form);
        frame->setObjectName(name);
        frame->setFrameShape(QFrame::HLine);
        frame->setFrameShadow(QFrame::Sunken);
        return frame;
    }

    void setupUi(QWidget* form) {
        if (form->objectName().isEmpty())
            form->setObjectName("SimulationMenuBar");
        form->resize(335, 290);
        form->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // The same padding style is given to both push buttons, so they keep matching heights.
        const QString buttonStyle =
            QStringLiteral("padding-top: 3px;\npadding-bottom: 3px;\npadding-left: 15px;\npadding-right: 15px;");

        gridLayout_2 = new QGridLayout(form);
        gridLayout_2->setObjectName("gridLayout_2");
        gridLayout = new QGridLayout();
        gridLayout->setObjectName("gridLayout");
        // The style's own layout margins are kept on the left, top and bottom; the right margin is
        // fixed at 15 pixels.
        const QStyle* style = form->style();
        gridLayout->setContentsMargins(style->pixelMetric(QStyle::PM_LayoutLeftMargin),
                                       style->pixelMetric(QStyle::PM_LayoutTopMargin), 15,
                                       style->pixelMetric(QStyle::PM_LayoutBottomMargin));

        loadInterlacedImageButton = new QPushButton(form);
        loadInterlacedImageButton->setObjectName("loadInterlacedImageButton");
        loadInterlacedImageButton->setStyleSheet(buttonStyle);
        gridLayout->addWidget(loadInterlacedImageButton, 0, 0, 1, 3);
        imageInfoField = new QLabel(form);
        imageInfoField->setObjectName("imageInfoField");
        // Rich text is needed because showImageInfo separates the name and the size with "<br>".
        // That is also why it HTML-escapes the file name.
        imageInfoField->setTextFormat(Qt::RichText);
        imageInfoField->setAlignment(Qt::AlignRight | Qt::AlignTop);
        gridLayout->addWidget(imageInfoField, 1, 0, 1, 3);
        line = separator(form, "line");
        gridLayout->addWidget(line, 2, 0, 1, 3);
        simulationPropertiesHeader = new QLabel(form);
        simulationPropertiesHeader->setObjectName("simulationPropertiesHeader");
        // The bold font is copied from the header's own font, so only the weight changes and the
        // family and size follow the style.
        QFont bold = simulationPropertiesHeader->font();
        bold.setWeight(QFont::Bold);
        simulationPropertiesHeader->setFont(bold);
        gridLayout->addWidget(simulationPropertiesHeader, 3, 0, 1, 3);

        interlacingDistanceLabel = new QLabel(form);
        interlacingDistanceLabel->setObjectName("interlacingDistanceLabel");
        gridLayout->addWidget(interlacingDistanceLabel, 4, 0, Qt::AlignRight);
        interlacingDistanceField = new UnitAwareLineEdit(form);
        interlacingDistanceField->setObjectName("interlacingDistanceField");
        gridLayout->addWidget(interlacingDistanceField, 4, 1);
        interlacingDistanceUnitLabel = new QLabel(form);
        interlacingDistanceUnitLabel->setObjectName("interlacingDistanceUnitLabel");
        gridLayout->addWidget(interlacingDistanceUnitLabel, 4, 2);

        angleOfViewLabel = new QLabel(form);
        angleOfViewLabel->setObjectName("angleOfViewLabel");
        gridLayout->addWidget(angleOfViewLabel, 5, 0, Qt::AlignRight);
        angleOfViewField = new QLineEdit(form);
        angleOfViewField->setObjectName("angleOfViewField");
        gridLayout->addWidget(angleOfViewField, 5, 1);
        angleOfViewUnitLabel = new QLabel(form);
        angleOfViewUnitLabel->setObjectName("angleOfViewUnitLabel");
        gridLayout->addWidget(angleOfViewUnitLabel, 5, 2);

        frameLabel = new QLabel(form);
        frameLabel->setObjectName("frameLabel");
        frameLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        gridLayout->addWidget(frameLabel, 6, 0);
        // The frame row packs both colour boxes and the width field into one horizontal layout in
        // the field column. The field's Ignored horizontal policy and stretch of 1 make it take
        // the remaining width without its size hint widening the column.
        frameLayout = new QHBoxLayout();
        frameLayout->setObjectName("frameLayout");
        frameLayout->setSpacing(4);
        frameColorPanel = new ColorBox(form);
        frameColorPanel->setObjectName("frameColorPanel");
        frameColorPanel->setFixedSize(18, 18);
        frameLayout->addWidget(frameColorPanel);
        backgroundColorPanel = new ColorBox(form);
        backgroundColorPanel->setObjectName("backgroundColorPanel");
        backgroundColorPanel->setFixedSize(18, 18);
        frameLayout->addWidget(backgroundColorPanel);
        frameField = new UnitAwareLineEdit(form);
        frameField->setObjectName("frameField");
        frameField->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        frameLayout->addWidget(frameField, 1);
        gridLayout->addLayout(frameLayout, 6, 1);
        frameUnitLabel = new QLabel(form);
        frameUnitLabel->setObjectName("frameUnitLabel");
        gridLayout->addWidget(frameUnitLabel, 6, 2);

        hideRegistrationLabel = new QLabel(form);
        hideRegistrationLabel->setObjectName("hideRegistrationLabel");
        hideRegistrationLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        gridLayout->addWidget(hideRegistrationLabel, 7, 0);
        hideRegistreationCheckBox = new QCheckBox(form);
        hideRegistreationCheckBox->setObjectName("hideRegistreationCheckBox");
        hideRegistreationCheckBox->setStyleSheet(QStringLiteral("padding-top: 6px; padding-bottom: 6px;"));
        gridLayout->addWidget(hideRegistreationCheckBox, 7, 1);

        simulateButtonSeparator = separator(form, "simulateButtonSeparator");
        gridLayout->addWidget(simulateButtonSeparator, 8, 0, 1, 3);
        simulateButton = new QPushButton(form);
        simulateButton->setObjectName("simulateButton");
        simulateButton->setStyleSheet(buttonStyle);
        simulateButton->setDefault(false);
        // The simulate button spans the field and unit columns, so it lines up under the fields
        // rather than the labels.
        gridLayout->addWidget(simulateButton, 9, 1, 1, 2);
        // The expanding spacer in the last row takes the spare height and keeps every row packed
        // at the top.
        gridLayout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 10, 0, 1, 3);
        gridLayout_2->addLayout(gridLayout, 0, 0);

        frameLabel->setBuddy(frameField);
        hideRegistrationLabel->setBuddy(hideRegistreationCheckBox);
        interlacingDistanceLabel->setBuddy(interlacingDistanceField);
        angleOfViewLabel->setBuddy(angleOfViewField);
        // Tab order follows the rows from top to bottom; the colour boxes are not part of it.
        QWidget::setTabOrder(loadInterlacedImageButton, interlacingDistanceField);
        QWidget::setTabOrder(interlacingDistanceField, angleOfViewField);
        QWidget::setTabOrder(angleOfViewField, frameField);
        QWidget::setTabOrder(frameField, hideRegistreationCheckBox);
        QWidget::setTabOrder(hideRegistreationCheckBox, simulateButton);

        // Every text is looked up in the "SimulationMenuBar" translation context. The "in" unit
        // labels are overwritten in the constructor with the distance field's current unit.
        const auto tr = [](const char* text) { return QCoreApplication::translate("SimulationMenuBar", text); };
        form->setWindowTitle(tr("Form"));
        loadInterlacedImageButton->setText(tr("Load interlaced  image..."));
        simulationPropertiesHeader->setText(tr("Simulation"));
        interlacingDistanceLabel->setText(tr("Interlacing distance"));
        interlacingDistanceUnitLabel->setText(tr("in"));
        angleOfViewLabel->setText(tr("Angle of view"));
        angleOfViewUnitLabel->setText(tr("\u00b0 "));
        frameLabel->setText(tr("Frame"));
        frameUnitLabel->setText(tr("in"));
        hideRegistrationLabel->setText(tr("Hide registration"));
        simulateButton->setText(tr("Simulate"));
    }
};

// Both actions are reparented to the panel, so they are deleted with it. The simulate button takes
// the action's text, while the load button keeps the text set in setupUi.
SimulationMenuBar::SimulationMenuBar(QAction* loadInterlacedImageAction, QAction* simulateAction, QWidget* parent)
    : QWidget(parent), ui(new Ui_SimulationMenuBar) {
    ui->setupUi(this);

    loadInterlacedImageAction->setParent(this);
    connect(ui->loadInterlacedImageButton, &QPushButton::clicked, loadInterlacedImageAction, &QAction::trigger);
    simulateAction->setParent(this);
    ui->simulateButton->setText(simulateAction->text());
    connect(ui->simulateButton, &QPushButton::clicked, simulateAction, &QAction::trigger);

    // The label is renamed after setupUi, so the object name other code looks it up by is
    // "ImageInfoField". It stays hidden until showImageInfo has read an image.
    ui->imageInfoField->setObjectName("ImageInfoField");
    ui->imageInfoField->hide();
    // When the watched image changes on disk, its name and size are read again. Hiding and
    // clearing first means a file that has become unreadable shows nothing. showImageInfo
    // dereferences the project, hence the guard.
    connect(&imageWatcher, &QFileSystemWatcher::fileChanged, this, [this] {
        if (!project)
            return;
        ui->imageInfoField->hide();
        ui->imageInfoField->clear();
        showImageInfo();
    });

    ui->interlacingDistanceField->setRange(0, 9999, 5, 5, 200);
    ui->interlacingDistanceField->setMaxLength(10);
    connect(ui->interlacingDistanceField, &QLineEdit::editingFinished, this,
            &SimulationMenuBar::interlacingDistanceFieldEditingFinished);

    ui->angleOfViewField->setValidator(new DoubleValidator(0, 99, 5, this));
    ui->angleOfViewField->setPlaceholderText(QStringLiteral("%1 - %2").arg("10", "70"));
    ui->angleOfViewField->setMaxLength(10);
    connect(ui->angleOfViewField, &QLineEdit::editingFinished, this,
            &SimulationMenuBar::angleOfViewFieldEditingFinished);

    // Both unit labels follow the interlacing distance field's unit, so switching units there
    // relabels the frame row as well. The lambda is run once here for the starting unit and again
    // on every unitLabelChanged.
    const auto showUnit = [this](const QString& label) {
        ui->interlacingDistanceUnitLabel->setText(label);
        ui->frameUnitLabel->setText(label);
    };
    showUnit(ui->interlacingDistanceField->currentUnitLabel());
    connect(ui->interlacingDistanceField, &UnitAwareLineEdit::unitLabelChanged, this, showUnit);

    ui->frameField->setRange(0, 99, 5, 0, 5);
    ui->frameField->setMaxLength(10);
    // Unlike the distance and angle fields, the frame width is written on every edit end without
    // comparing it to the stored value first.
    connect(ui->frameField, &QLineEdit::editingFinished, this, [this] {
        if (project)
            project->simulation()->setBorderSize(ui->frameField->value());
    });

    ui->frameColorPanel->setFrameSize(4);
    // QColor::name() gives lower-case "#rrggbb", the form the record receives from these boxes;
    // showBorderColor blocks the boxes' signals so showing a colour never triggers this.
    connect(ui->frameColorPanel, &ColorBox::colorSelected, this, [this](const QColor& color) {
        if (project)
            project->simulation()->setBorderColor(color.name());
    });
    connect(ui->backgroundColorPanel, &ColorBox::colorSelected, this, [this](const QColor& color) {
        if (project)
            project->simulation()->setBackgroundColor(color.name());
    });
    // The box means "hide", while the record stores visibility, so Checked writes false and any
    // other state writes true.
    connect(ui->hideRegistreationCheckBox, &QCheckBox::stateChanged, this, [this](int state) {
        if (project)
            project->simulation()->setRegistrationVisible(state != Qt::Checked);
    });
}

// Only the plain helper object needs deleting; the widgets and both actions are children of the
// panel.
SimulationMenuBar::~SimulationMenuBar() {
    delete ui;
}

// The connections are made on the project's simulation record, so disconnecting from that record's
// object removes them all before switching. Changes of the input image or of registration
// visibility go through updateView, which also reads the image again.
void SimulationMenuBar::setModel(const std::shared_ptr<ProjectData>& newProject) {
    if (project)
        disconnect(project->simulation().get(), nullptr, this, nullptr);
    project = newProject;
    if (!project)
        return;
    SimulationData* simulation = project->simulation().get();
    connect(simulation, &SimulationData::angleOfViewChanged, this, &SimulationMenuBar::showAngleOfView);
    connect(simulation, &SimulationData::interlacingDistanceChanged, this,
            &SimulationMenuBar::showInterlacingDistance);
    connect(simulation, &SimulationData::borderSizeChanged, this, &SimulationMenuBar::showBorderSize);
    connect(simulation, &SimulationData::borderColorChanged, this, &SimulationMenuBar::showBorderColor);
    connect(simulation, &SimulationData::backgroundColorChanged, this, &SimulationMenuBar::showBackgroundColor);
    connect(simulation, &SimulationData::inputImageFileNameChanged, this, &SimulationMenuBar::updateView);
    connect(simulation, &SimulationData::registrationVisibilityChanged, this, &SimulationMenuBar::updateView);
    updateView();
}

// Image info is hidden and cleared first, and showImageInfo only shows it again once the image has
// been read. A missing or unreadable file therefore leaves the label hidden rather than stale.
void SimulationMenuBar::updateView() {
    if (!project)
        return;
    ui->imageInfoField->hide();
    ui->imageInfoField->clear();
    showInterlacingDistance();
    showAngleOfView();
    showBorderSize();
    showBorderColor();
    showBackgroundColor();
    {
        // The blocker keeps setChecked from emitting stateChanged, which would otherwise write the
        // shown value back into the record.
        const QSignalBlocker blocker(ui->hideRegistreationCheckBox);
        ui->hideRegistreationCheckBox->setChecked(!project->simulation()->isRegistrationVisible());
    }
    showImageInfo();
}

void SimulationMenuBar::showInterlacingDistance() {
    if (project)
        ui->interlacingDistanceField->setValue(project->simulation()->interlacingDistance());
}

// The record keeps the angle as a standard number string, which is shown in the locale's form.
// angleOfViewFieldEditingFinished converts the text back to the standard form before comparing and
// storing it.
void SimulationMenuBar::showAngleOfView() {
    if (project)
        ui->angleOfViewField->setText(LocaleUtils::toLocaleNumber(project->simulation()->angleOfView()));
}

void SimulationMenuBar::showBorderSize() {
    if (project)
        ui->frameField->setValue(project->simulation()->borderSize());
}

// The colour boxes announce every colour they are given; showing a record's colour must not
// write it back (an upper-case "#FFFFFF" would be rewritten and the project marked changed).
void SimulationMenuBar::showBorderColor() {
    if (!project)
        return;
    const QSignalBlocker blocker(ui->frameColorPanel);
    ui->frameColorPanel->setColor(QColor::fromString(project->simulation()->borderColor()));
}

void SimulationMenuBar::showBackgroundColor() {
    if (!project)
        return;
    const QSignalBlocker blocker(ui->backgroundColorPanel);
    ui->backgroundColorPanel->setColor(QColor::fromString(project->simulation()->backgroundColor()));
}

// Example: when the record switches from a.png to b.png, a.png is unwatched and b.png is watched.
// The early return covers the common case of refreshing the same file. An empty or missing name
// leaves nothing watched.
void SimulationMenuBar::watchImage(const QString& fileName) {
    // A file replaced by renaming another over it drops out of the watch: take the new one up.
    const QStringList watched = imageWatcher.files();
    if (watched.size() == 1 && watched.first() == fileName)
        return;
    if (!watched.isEmpty())
        imageWatcher.removePaths(watched);
    if (!fileName.isEmpty() && QFileInfo(fileName).isFile())
        imageWatcher.addPath(fileName);
}

// Requires a non-null project. The watch is updated before the existence checks, so a file that
// has gone stops being followed. An empty QImageReader format means the file is not a readable
// image, and the label stays hidden.
void SimulationMenuBar::showImageInfo() {
    const QString fileName = project->simulation()->inputImageFileName();
    watchImage(fileName);
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return;
    QImageReader reader(fileName);
    if (reader.format().isEmpty())
        return;
    const QSize size = reader.size();
    // The name is cut with a trailing ellipsis to the label's current width and then escaped for
    // rich text. An image 4000 pixels wide and 3000 high shows as "photo.png<br>4000 x 3000".
    const QString name = QFontMetrics(ui->imageInfoField->font())
                             .elidedText(QFileInfo(fileName).fileName(), Qt::ElideRight, ui->imageInfoField->width());
    ui->imageInfoField->setText(QStringLiteral("%1<br>%2 x %3").arg(name.toHtmlEscaped()).arg(size.width()).arg(size.height()));
    ui->imageInfoField->show();
}

// The record is only written when the field's value differs from the stored text, so leaving the
// field unchanged neither edits the record nor emits the print record's dataChanged.
void SimulationMenuBar::interlacingDistanceFieldEditingFinished() {
    if (!project)
        return;
    const QString value = ui->interlacingDistanceField->value();
    if (value == project->simulation()->interlacingDistance())
        return;
    project->simulation()->setInterlacingDistance(value);
    emit project->print()->dataChanged();
}

// The typed text is converted to the standard number form first, so a value written with the
// locale's separator compares equal to the stored one and does not count as an edit.
void SimulationMenuBar::angleOfViewFieldEditingFinished() {
    if (!project)
        return;
    const QString value = LocaleUtils::toStandardNumber(ui->angleOfViewField->text());
    if (value == project->simulation()->angleOfView())
        return;
    project->simulation()->setAngleOfView(value);
    emit project->print()->dataChanged();
}

} // namespace tavrimond
