// Options form.
#include "tavrimond/gui/forms/OptionsWidget.h"

#include "common/SessionSettings.h"
#include "common/gui/FileUtils.h"
#include "data/LengthUnitData.h"
#include "tavrimond/gui/themes/ThemeUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tavrimond {

// Builds the form's widget tree by hand. Every widget gets a Qt parent, directly or through a
// layout or addTab, so the widgets belong to the form; this object only keeps pointers to them for
// OptionsWidget.
class Ui_OptionsWidget {
public:
    QVBoxLayout* verticalLayout;
    QTabWidget* tabWidget;
    QWidget* generalTab;
    QGridLayout* generalLayout;
    QLabel* themeLabel;
    QComboBox* themeComboBox;
    QLabel* tmpDirLabel;
    QGridLayout* tmpDirFieldLayout;
    QLineEdit* tmpDirField;
    QPushButton* tmpDirButton;
    QLabel* lengthUnitLabel;
    QComboBox* lengthUnitComboBox;
    QWidget* interlacerTab;
    QGridLayout* interlacerLayout;
    QCheckBox* interlacerToKeepHeightCheckBox;
    QCheckBox* autoLoadInterlacedImageCheckBox;
    QWidget* simulationTab;
    QGridLayout* simulationLayout;
    QLabel* onlineSamplesLabel;
    QSlider* onlineSamplesSlider;
    QLabel* onlineSamplesValueLabel;
    QLabel* offlineSamplesLabel;
    QSlider* offlineSamplesSlider;
    QLabel* offlineSamplesValueLabel;
    QLabel* framesPerDegreeLabel;
    QSlider* framesPerDegreeSlider;
    QLabel* framesPerDegreeValueLabel;
    QCheckBox* denoiserEnabledCheckBox;
    QCheckBox* autoLoadVideoCheckBox;
    QWidget* toolsTab;
    QGridLayout* gridLayout;
    QLabel* depthToolParallaxLabel;
    QSlider* depthToolParallaxSlider;
    QLabel* depthToolParallaxValueLabel;
    QLabel* bokehQualityLabel;
    QComboBox* bokehQualityComboBox;

    // One fixed context, "OptionsWidget", so texts translated here and in OptionsWidget's
    // constructor share the same catalogue entries.
    static QString tr(const char* text) { return QCoreApplication::translate("OptionsWidget", text); }

    // Returns the same pointer with its own type, so a widget is created and named in one
    // expression.
    template <typename T> static T* named(T* widget, const char* name) {
        widget->setObjectName(name);
        return widget;
    }

    // A tab whose controls sit in the middle: spacer, grid, spacer.
    static QGridLayout* centredGrid(QWidget* tab, const char* name) {
        // Both spacers expand and split any spare height between them; the grid, created without a
        // parent, is reparented when addLayout adds it.
        auto* outer = new QVBoxLayout(tab);
        outer->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
        auto* grid = named(new QGridLayout(), name);
        outer->addLayout(grid);
        outer->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
        return grid;
    }

    static QLabel* rowLabel(QWidget* tab, const char* name, const char* text) {
        auto* label = named(new QLabel(tr(text), tab), name);
        // Right-aligned so each label sits against its control in the next column.
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    }

    static QLabel* valueLabel(QWidget* tab, const char* name, const char* text) {
        // The text is a number and is not translated; the minimum width keeps the value column at
        // least 30 pixels wide whatever digits it shows.
        auto* label = named(new QLabel(text, tab), name);
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumWidth(30);
        return label;
    }

    static QSlider* slider(QWidget* tab, const char* name, int minimum, int maximum) {
        auto* result = named(new QSlider(Qt::Horizontal, tab), name);
        // A new slider's value of 0 is clamped into the range, so each slider starts at its
        // minimum, not at its label's number: frames per degree sits at 1 while its text reads
        // "4", until the constructor loads the settings.
        result->setRange(minimum, maximum);
        return result;
    }

    void setupUi(QWidget* form) {
        if (form->objectName().isEmpty())
            form->setObjectName("OptionsWidget");
        form->resize(502, 208);
        form->setWindowTitle(tr("Form"));
        verticalLayout = named(new QVBoxLayout(form), "verticalLayout");
        tabWidget = named(new QTabWidget(form), "tabWidget");
        verticalLayout->addWidget(tabWidget);

        // Tabs are created without a parent; addTab reparents each into the tab widget.
        generalTab = named(new QWidget(), "generalTab");
        generalLayout = centredGrid(generalTab, "generalLayout");
        themeLabel = rowLabel(generalTab, "themeLabel", "Theme");
        themeComboBox = named(new QComboBox(generalTab), "themeComboBox");
        generalLayout->addWidget(themeLabel, 0, 0);
        generalLayout->addWidget(themeComboBox, 0, 1, 1, 2);
        tmpDirLabel = rowLabel(generalTab, "tmpDirLabel", "Temp directory");
        tmpDirFieldLayout = named(new QGridLayout(), "tmpDirFieldLayout");
        tmpDirField = named(new QLineEdit(generalTab), "tmpDirField");
        // The path changes only through the "..." button: the field is read-only and, like the
        // button, takes no keyboard focus.
        tmpDirField->setReadOnly(true);
        tmpDirField->setFocusPolicy(Qt::NoFocus);
        tmpDirFieldLayout->addWidget(tmpDirField, 0, 0, 1, 2);
        tmpDirButton = named(new QPushButton("...", generalTab), "tmpDirButton");
        tmpDirButton->setMaximumWidth(24);
        tmpDirButton->setFocusPolicy(Qt::NoFocus);
        tmpDirFieldLayout->addWidget(tmpDirButton, 0, 3);
        generalLayout->addWidget(tmpDirLabel, 1, 0);
        generalLayout->addLayout(tmpDirFieldLayout, 1, 1, 1, 2);
        lengthUnitLabel = rowLabel(generalTab, "lengthUnitLabel", "Length units");
        lengthUnitComboBox = named(new QComboBox(generalTab), "lengthUnitComboBox");
        generalLayout->addWidget(lengthUnitLabel, 2, 0);
        generalLayout->addWidget(lengthUnitComboBox, 2, 1, 1, 2);
        themeLabel->setBuddy(themeComboBox);
        lengthUnitLabel->setBuddy(lengthUnitComboBox);
        tabWidget->addTab(generalTab, tr("General"));

        interlacerTab = named(new QWidget(), "interlacerTab");
        interlacerLayout = centredGrid(interlacerTab, "interlacerLayout");
        interlacerToKeepHeightCheckBox = named(
            new QCheckBox(tr("Interlacer to keep original image height"), interlacerTab), "interlacerToKeepHeightCheckBox");
        autoLoadInterlacedImageCheckBox = named(
            new QCheckBox(tr("Automatically load interlaced image"), interlacerTab), "autoLoadInterlacedImageCheckBox");
        interlacerLayout->addWidget(interlacerToKeepHeightCheckBox, 0, 0, 1, 2);
        interlacerLayout->addWidget(autoLoadInterlacedImageCheckBox, 1, 0, 1, 2);
        tabWidget->addTab(interlacerTab, tr("Interlacer"));

        simulationTab = named(new QWidget(), "simulationTab");
        simulationLayout = centredGrid(simulationTab, "simulationLayout");
        onlineSamplesLabel = rowLabel(simulationTab, "onlineSamplesLabel", "Samples on screen");
        // Samples on screen and on file range over 5 to 100, frames per degree over 1 to 4; the
        // value texts are placeholders until the settings are loaded.
        onlineSamplesSlider = slider(simulationTab, "onlineSamplesSlider", 5, 100);
        onlineSamplesValueLabel = valueLabel(simulationTab, "onlineSamplesValueLabel", "10");
        offlineSamplesLabel = rowLabel(simulationTab, "offlineSamplesLabel", "Samples on file");
        offlineSamplesSlider = slider(simulationTab, "offlineSamplesSlider", 5, 100);
        offlineSamplesValueLabel = valueLabel(simulationTab, "offlineSamplesValueLabel", "10");
        framesPerDegreeLabel = rowLabel(simulationTab, "framesPerDegreeLabel", "Frames per degree");
        framesPerDegreeSlider = slider(simulationTab, "framesPerDegreeSlider", 1, 4);
        framesPerDegreeValueLabel = valueLabel(simulationTab, "framesPerDegreeValueLabel", "4");
        int row = 0;
        // Each triple becomes one row, rows 0 to 2: the label in column 0 with the slider as its
        // buddy, the slider in column 1, the value text in column 2.
        for (auto [label, control, value] : {std::tuple{onlineSamplesLabel, onlineSamplesSlider, onlineSamplesValueLabel},
                                             {offlineSamplesLabel, offlineSamplesSlider, offlineSamplesValueLabel},
                                             {framesPerDegreeLabel, framesPerDegreeSlider, framesPerDegreeValueLabel}}) {
            label->setBuddy(control);
            simulationLayout->addWidget(label, row, 0);
            simulationLayout->addWidget(control, row, 1);
            simulationLayout->addWidget(value, row, 2);
            ++row;
        }
        denoiserEnabledCheckBox = named(new QCheckBox(tr("Use denoiser"), simulationTab), "denoiserEnabledCheckBox");
        autoLoadVideoCheckBox =
            named(new QCheckBox(tr("Automatically load generated video"), simulationTab), "autoLoadVideoCheckBox");
        // Rows 3 and 4, starting under the sliders in column 1 and spanning the value column.
        simulationLayout->addWidget(denoiserEnabledCheckBox, 3, 1, 1, 2);
        simulationLayout->addWidget(autoLoadVideoCheckBox, 4, 1, 1, 2);
        tabWidget->addTab(simulationTab, tr("Simulation"));

        toolsTab = named(new QWidget(), "toolsTab");
        gridLayout = centredGrid(toolsTab, "gridLayout");
        depthToolParallaxLabel = rowLabel(toolsTab, "depthToolParallaxLabel", "Depth tool max parallax");
        depthToolParallaxSlider = slider(toolsTab, "depthToolParallaxSlider", 5, 20);
        // Only this slider gets a value in setup, matching its "10" text; with settings present
        // the constructor replaces it.
        depthToolParallaxSlider->setValue(10);
        depthToolParallaxValueLabel = valueLabel(toolsTab, "depthToolParallaxValueLabel", "10");
        depthToolParallaxLabel->setBuddy(depthToolParallaxSlider);
        gridLayout->addWidget(depthToolParallaxLabel, 0, 0);
        gridLayout->addWidget(depthToolParallaxSlider, 0, 1);
        gridLayout->addWidget(depthToolParallaxValueLabel, 0, 2);
        bokehQualityLabel = rowLabel(toolsTab, "bokehQualityLabel", "Bokeh quality");
        bokehQualityComboBox = named(new QComboBox(toolsTab), "bokehQualityComboBox");
        bokehQualityLabel->setBuddy(bokehQualityComboBox);
        gridLayout->addWidget(bokehQualityLabel, 1, 0);
        gridLayout->addWidget(bokehQualityComboBox, 1, 1, 1, 2);
        tabWidget->addTab(toolsTab, tr("Tools"));

        tabWidget->setCurrentIndex(0);
        // Focus moves through the tabs in page order; the length-unit and bokeh boxes are not in
        // this chain, and the temp-directory widgets take no focus at all.
        const QList<QWidget*> order{tabWidget,
                                    themeComboBox,
                                    interlacerToKeepHeightCheckBox,
                                    autoLoadInterlacedImageCheckBox,
                                    onlineSamplesSlider,
                                    offlineSamplesSlider,
                                    framesPerDegreeSlider,
                                    denoiserEnabledCheckBox,
                                    autoLoadVideoCheckBox,
                                    depthToolParallaxSlider};
        for (qsizetype i = 1; i < order.size(); ++i)
            QWidget::setTabOrder(order[i - 1], order[i]);
    }
};

namespace {

namespace Options = SessionProperties::Options;

// The constructor returns before connecting anything when there is no instance, so no handler here
// is connected unless one existed at construction.
SessionSettings& settings() {
    return *SessionSettings::instance();
}

// Theme values stored in the settings and kept as item data; the shown texts are translated
// separately.
const QString LIGHT = QStringLiteral("Light");
const QString DARK = QStringLiteral("Dark");

} // namespace

OptionsWidget::OptionsWidget(QWidget* parent) : QWidget(parent), ui(new Ui_OptionsWidget) {
    ui->setupUi(this);
    // Without session settings the form keeps its setup values: the combo boxes stay empty and no
    // control writes anything.
    if (!SessionSettings::instance())
        return;

    // The sliders and the quality box are connected before they are loaded, so a stored value
    // that they cannot show (beyond their range) is written back as they show it.
    const QList<std::tuple<QSlider*, QLabel*, QString>> sliders{
        {ui->onlineSamplesSlider, ui->onlineSamplesValueLabel, Options::ONLINE_SAMPLES},
        {ui->offlineSamplesSlider, ui->offlineSamplesValueLabel, Options::OFFLINE_SAMPLES},
        {ui->depthToolParallaxSlider, ui->depthToolParallaxValueLabel, Options::DEPTH_TOOL_MAX_PARALLAX},
        {ui->framesPerDegreeSlider, ui->framesPerDegreeValueLabel, Options::FRAMES_PER_DEGREE},
    };
    for (const auto& [slider, label, key] : sliders) {
        // label and key are captured by value, since the list they come from is a local that ends
        // with the constructor.
        connect(slider, &QSlider::valueChanged, this, [label, key](int value) {
            label->setText(QString::number(value));
            settings().setValue(key, value);
        });
    }

    // Items are added before the handler is connected: the first addItem makes "Low" current and
    // emits currentIndexChanged, which must not store quality 1.
    ui->bokehQualityComboBox->addItem(Ui_OptionsWidget::tr("Low"), 1);
    ui->bokehQualityComboBox->addItem(Ui_OptionsWidget::tr("Medium"), 3);
    ui->bokehQualityComboBox->addItem(Ui_OptionsWidget::tr("High"), 5);
    connect(ui->bokehQualityComboBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        // A stored quality that is none of the three shows no choice; no quality of 0 is
        // written for it.
        if (index >= 0)
            settings().setValue(Options::BOKEH_QUALITY, ui->bokehQualityComboBox->itemData(index).toInt());
    });

    auto load = [](QSlider* slider, QLabel* label, const QString& key) {
        // The text is set before setValue because setValue emits nothing when the value is already
        // the slider's: a stored 5 on a slider resting at its minimum of 5 would otherwise keep
        // the placeholder "10".
        const int value = settings().value(key).toInt();
        label->setText(QString::number(value));
        // A stored 200 samples is clamped to 100; the valueChanged that follows resets the text to
        // "100" and stores 100.
        slider->setValue(value);
    };
    load(ui->onlineSamplesSlider, ui->onlineSamplesValueLabel, Options::ONLINE_SAMPLES);
    load(ui->offlineSamplesSlider, ui->offlineSamplesValueLabel, Options::OFFLINE_SAMPLES);
    load(ui->depthToolParallaxSlider, ui->depthToolParallaxValueLabel, Options::DEPTH_TOOL_MAX_PARALLAX);
    // A stored 3 selects "Medium" (index 1) and the handler writes 3 back unchanged; a stored 1
    // matches the current "Low" and emits nothing.
    ui->bokehQualityComboBox->setCurrentIndex(
        ui->bokehQualityComboBox->findData(settings().value(Options::BOKEH_QUALITY).toInt()));
    load(ui->framesPerDegreeSlider, ui->framesPerDegreeValueLabel, Options::FRAMES_PER_DEGREE);

    ui->themeComboBox->addItem(Ui_OptionsWidget::tr("Light"), LIGHT);
    ui->themeComboBox->addItem(Ui_OptionsWidget::tr("Dark"), DARK);
    // Selected before the handler is connected, so loading neither writes the theme nor applies
    // it; an unknown stored theme gives index -1 and an empty box.
    ui->themeComboBox->setCurrentIndex(ui->themeComboBox->findData(settings().value(Options::THEME).toString()));
    connect(ui->themeComboBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QString theme = ui->themeComboBox->itemData(index).toString();
        settings().setValue(Options::THEME, theme);
        if (theme == LIGHT)
            ThemeUtils::setTheme(Theme::Light);
        else if (theme == DARK)
            ThemeUtils::setTheme(Theme::Dark);
    });

    // The item data is the unit's id while the setting holds the unit's name; getByName and get
    // convert between them.
    ui->lengthUnitComboBox->addItem(Ui_OptionsWidget::tr("Centimeters"), LengthUnitData::CM.id());
    ui->lengthUnitComboBox->addItem(Ui_OptionsWidget::tr("Inches"), LengthUnitData::INCH.id());
    const LengthUnitData& unit = LengthUnitData::getByName(settings().value(Options::LENGTH_UNIT).toString());
    // Selected before the handler is connected, so opening the form writes no unit.
    ui->lengthUnitComboBox->setCurrentIndex(ui->lengthUnitComboBox->findData(unit.id()));
    connect(ui->lengthUnitComboBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        // When get answers null for the item's id, nothing is stored.
        if (const LengthUnitData* chosen = LengthUnitData::get(ui->lengthUnitComboBox->itemData(index).toInt()))
            settings().setValue(Options::LENGTH_UNIT, chosen->name());
    });

    ui->tmpDirField->setText(settings().value(SessionProperties::Files::SYSTEM_TMP_DIR).toString());
    connect(ui->tmpDirButton, &QPushButton::clicked, this, [this] {
        const QString folder =
            FileUtils::getOpenFolder(this, Ui_OptionsWidget::tr("Select temp directory"),
                                     settings().value(SessionProperties::Files::SYSTEM_TMP_DIR).toString());
        if (folder.isEmpty())
            return;
        ui->tmpDirField->setText(folder);
        settings().setValue(SessionProperties::Files::SYSTEM_TMP_DIR, folder);
    });

    for (auto [box, key] : {std::pair{ui->interlacerToKeepHeightCheckBox, Options::INTERLACER_TO_KEEP_HEIGHT},
                            {ui->denoiserEnabledCheckBox, Options::DENOISER_ENABLED},
                            {ui->autoLoadInterlacedImageCheckBox, Options::AUTO_LOAD_INTERLACED_IMAGE},
                            {ui->autoLoadVideoCheckBox, Options::AUTO_LOAD_VIDEO}}) {
        // Each box is checked from its setting before it is connected, so loading stores nothing;
        // afterwards every change stores the new checked state, with box and key copied into the
        // handler.
        box->setChecked(settings().value(key).toBool());
        connect(box, &QCheckBox::stateChanged, this,
                [box, key] { settings().setValue(key, box->isChecked()); });
    }

    ui->tabWidget->setCurrentIndex(0);
}

// Deletes only the holder of pointers; the widgets belong to the form and go with it.
OptionsWidget::~OptionsWidget() {
    delete ui;
}

} // namespace tavrimond
