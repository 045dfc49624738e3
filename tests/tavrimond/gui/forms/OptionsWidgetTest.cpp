// The options form: what opening it shows and writes, and the effects of its controls.
#include "tavrimond/gui/forms/OptionsWidget.h"
#include "tavrimond/gui/widgets/UnitAwareLineEdit.h"

#include "common/gui/SimpleDialog.h"

#include "FormsTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QStyle>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

namespace Options = SessionProperties::Options;

// The keys that opening the form wrote, in order.
QStringList writesOnOpening(formtest::ScopedSettings& settings) {
    // The spy starts before the form is built and the form dies at the end of this function, so
    // only writes made while opening are gathered. Each recorded write is joined as "key=value"
    // from its first two arguments.
    QSignalSpy writes(&*settings, &SessionSettings::valueChanged);
    OptionsWidget form;
    QStringList keys;
    for (const QList<QVariant>& write : writes)
        keys << write[0].toString() + "=" + write[1].toString();
    return keys;
}

} // namespace

// Each case stores one value and lists what opening must write back. Online samples of 200 come
// back as 100, while 5 and 3 are kept. The unknown theme "Sepia" and unit "furlong" write nothing.
TEST(OptionsWidgetTest, OpeningShowsTheSettingsAndWritesOnlyWhatItCannotShow) {
    const struct {
        QString key;
        QVariant stored;
        QStringList written;
    } cases[] = {
        {Options::ONLINE_SAMPLES, 5, {}},
        {Options::ONLINE_SAMPLES, 200, {"onlineSamples=100"}},
        {Options::ONLINE_SAMPLES, 3, {}},
        {Options::DEPTH_TOOL_MAX_PARALLAX, 10, {}},
        {Options::BOKEH_QUALITY, 1, {}},
        {Options::BOKEH_QUALITY, 4, {}},
        {Options::THEME, "Sepia", {}},
        {Options::LENGTH_UNIT, "furlong", {}},
    };
    for (const auto& c : cases) {
        formtest::ScopedSettings settings;
        // Start from values the form's controls already show, so only the case's key moves.
        settings->setValue(Options::ONLINE_SAMPLES, 5);
        settings->setValue(Options::OFFLINE_SAMPLES, 5);
        settings->setValue(Options::DEPTH_TOOL_MAX_PARALLAX, 10);
        settings->setValue(Options::FRAMES_PER_DEGREE, 1);
        settings->setValue(Options::BOKEH_QUALITY, 1);
        // The case's key is set last, so its value replaces the baseline set just above for that
        // key.
        settings->setValue(c.key, c.stored);
        EXPECT_EQ(writesOnOpening(settings), c.written) << c.key.toStdString() << "=" << c.stored.toString().toStdString();
    }

    // With the start-up defaults, the sliders move off their form values and say so.
    formtest::ScopedSettings defaults;
    // QStringList compares in order, so this also fixes the order in which the five sliders write
    // on opening.
    EXPECT_EQ(writesOnOpening(defaults), (QStringList{"onlineSamples=40", "offlineSamples=20", "depthToolMaxParallax=5",
                                                      "bokehQuality=5", "framesPerDegree=2"}));
}

// An online sample count of 3 lies below the slider's range. The slider sits at 5 while its label
// shows the stored 3, and nothing is written. The auto-load box is ticked although no value was
// set here, so it takes the defaults that ScopedSettings writes.
TEST(OptionsWidgetTest, ShowsStoredValues) {
    formtest::ScopedSettings settings;
    settings->setValue(Options::ONLINE_SAMPLES, 3);
    settings->setValue(Options::LENGTH_UNIT, "cm");
    settings->setValue(Options::THEME, "Dark");
    settings->setValue(Options::DENOISER_ENABLED, false);
    settings->setValue(SessionProperties::Files::SYSTEM_TMP_DIR, "/var/tmp/tavrimond");
    OptionsWidget form;
    EXPECT_EQ(form.findChild<QSlider*>("onlineSamplesSlider")->value(), 5);
    EXPECT_EQ(form.findChild<QLabel*>("onlineSamplesValueLabel")->text(), "3");
    EXPECT_EQ(form.findChild<QComboBox*>("lengthUnitComboBox")->currentText(), "Centimeters");
    EXPECT_EQ(form.findChild<QComboBox*>("themeComboBox")->currentText(), "Dark");
    EXPECT_EQ(form.findChild<QComboBox*>("bokehQualityComboBox")->currentText(), "High");
    EXPECT_FALSE(form.findChild<QCheckBox*>("denoiserEnabledCheckBox")->isChecked());
    EXPECT_TRUE(form.findChild<QCheckBox*>("autoLoadVideoCheckBox")->isChecked());
    EXPECT_EQ(form.findChild<QLineEdit*>("tmpDirField")->text(), "/var/tmp/tavrimond");
    auto* tabs = form.findChild<QTabWidget*>("tabWidget");
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->currentIndex(), 0);
    const QStringList titles{"General", "Interlacer", "Simulation", "Tools"};
    for (int i = 0; i < tabs->count(); ++i)
        EXPECT_EQ(tabs->tabText(i), titles[i]);
}

// Bokeh combo index 1 stores quality 3, so the stored number is not the combo index.
TEST(OptionsWidgetTest, ControlsWriteTheirSettingsAtOnce) {
    formtest::ScopedSettings settings;
    OptionsWidget form;
    form.findChild<QSlider*>("offlineSamplesSlider")->setValue(64);
    EXPECT_EQ(settings->value(Options::OFFLINE_SAMPLES).toInt(), 64);
    EXPECT_EQ(form.findChild<QLabel*>("offlineSamplesValueLabel")->text(), "64");
    form.findChild<QSlider*>("framesPerDegreeSlider")->setValue(4);
    EXPECT_EQ(settings->value(Options::FRAMES_PER_DEGREE).toInt(), 4);
    form.findChild<QComboBox*>("bokehQualityComboBox")->setCurrentIndex(1);
    EXPECT_EQ(settings->value(Options::BOKEH_QUALITY).toInt(), 3);
    form.findChild<QCheckBox*>("interlacerToKeepHeightCheckBox")->setChecked(true);
    EXPECT_TRUE(settings->value(Options::INTERLACER_TO_KEEP_HEIGHT).toBool());
    form.findChild<QCheckBox*>("autoLoadInterlacedImageCheckBox")->setChecked(false);
    EXPECT_FALSE(settings->value(Options::AUTO_LOAD_INTERLACED_IMAGE).toBool());
}

// The field is made before the form and holds "10". Switching the unit to centimeters (index 0)
// shows 10 × 2.54 = 25.4, while value() keeps "10". The US English locale makes the dot the
// decimal mark.
TEST(OptionsWidgetTest, LengthUnitAndThemeTakeEffectAtOnce) {
    formtest::ScopedSettings settings;
    formtest::ScopedLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    UnitAwareLineEdit openField;
    openField.setValue("10");
    OptionsWidget form;
    form.findChild<QComboBox*>("lengthUnitComboBox")->setCurrentIndex(0);
    EXPECT_EQ(settings->value(Options::LENGTH_UNIT).toString(), "cm");
    EXPECT_EQ(openField.text(), "25.4");
    EXPECT_EQ(openField.value(), "10");

    // This is declared before the theme changes, so its destructor restores the style, palette and
    // icon theme for the tests that follow.
    formtest::ScopedLook look;
    form.findChild<QComboBox*>("themeComboBox")->setCurrentIndex(1);
    EXPECT_EQ(settings->value(Options::THEME).toString(), "Dark");
    EXPECT_EQ(QIcon::themeName(), "dark-style");
    // The dark window colour is kept so it can be checked against the Light theme's lighter window
    // after switching back.
    const QColor darkWindow = QApplication::palette().color(QPalette::Window);
    form.findChild<QComboBox*>("themeComboBox")->setCurrentIndex(0);
    EXPECT_EQ(settings->value(Options::THEME).toString(), "Light");
    EXPECT_EQ(QIcon::themeName(), "light-style");
    EXPECT_LT(darkWindow.lightness(), QApplication::palette().color(QPalette::Window).lightness());
}

// The folder dialog is modal, so click() stays inside its event loop. The 5 ms timer fires in that
// loop and rejects the dialog, which is what lets click() return.
TEST(OptionsWidgetTest, CancellingTheFolderChoiceChangesNothing) {
    formtest::ScopedSettings settings;
    settings->setValue(SessionProperties::Files::SYSTEM_TMP_DIR, QDir::tempPath());
    OptionsWidget form;
    // The spy starts after the form has opened, so it counts only writes caused by the button and
    // the cancelled dialog.
    QSignalSpy writes(&*settings, &SessionSettings::valueChanged);
    bool dialogSeen = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            dialogSeen = true;
            dialog->reject();
        }
    });
    poll.start();
    form.findChild<QPushButton*>("tmpDirButton")->click();
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(writes.count(), 0);
    EXPECT_EQ(form.findChild<QLineEdit*>("tmpDirField")->text(), QDir::tempPath());
}

TEST(OptionsWidgetTest, LooksFinished) {
    formtest::ScopedSettings settings;
    auto* form = new OptionsWidget;
    form->adjustSize();
    SimpleDialog dialog(form, nullptr);
    // The dialog lives on the stack, so it must not delete itself when it closes.
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    dialog.setWindowTitle("Options");
    dialog.show();
    const QStringList tabs{"general", "interlacer", "simulation", "tools"};
    // Each tab is made current before its grab, giving one "options-<tab>.png" per tab.
    for (int i = 0; i < tabs.size(); ++i) {
        form->findChild<QTabWidget*>("tabWidget")->setCurrentIndex(i);
        formtest::saveShot(dialog, "options-" + tabs[i]);
    }
}
