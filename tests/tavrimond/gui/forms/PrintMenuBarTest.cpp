// The print panel: locale-aware entry, the margin proportion lock, the mechanical pitch with
// columns, the transition slider, the unit switch, and showing a project without changing it.
#include "tavrimond/gui/forms/PrintMenuBar.h"
#include "tavrimond/gui/themes/ThemeUtils.h"
#include "tavrimond/gui/widgets/FocusedFieldCommitter.h"
#include "tavrimond/gui/widgets/RefusedTextMark.h"
#include "tavrimond/gui/widgets/SidebarScrollArea.h"
#include "tavrimond/gui/widgets/UnitAwareLineEdit.h"

#include "FormsTestSupport.h"
#include "tests/support/WheelTurns.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

// The members are built in declaration order. The settings store therefore exists before the panel
// is built and is destroyed after it, and the panel already has its model when the constructor
// body reads the print record.
struct Panel {
    // The two actions have no parent here; the panel becomes their parent, as
    // ButtonsTriggerTheirActions checks.
    Panel() : panel(new QAction("Load"), new QAction("Interlace...")) {
        panel.setModel(project);
        print = project->print();
    }
    // Looks a child up by object name and gives null if there is none.
    template <typename T> T* field(const char* name) { return panel.findChild<T*>(name); }
    // Types the text into a line edit that is emptied first, then presses Enter.
    void type(const char* name, const QString& text) {
        auto* edit = field<QLineEdit>(name);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    formtest::ScopedSettings settings;
    std::shared_ptr<ProjectData> project = std::make_shared<ProjectData>();
    PrintMenuBar panel;
    std::shared_ptr<PrintData> print;
};

} // namespace

// German entry "40,040" is stored as "40.040" with one dataChanged. Pressing Return again with no
// edit sends nothing, so the count stays at 1. A model value of "600.5" shows as "600,5", and
// emptying the field stores "" and counts the second change.
TEST(PrintMenuBarTest, NumbersAreTypedAndShownInTheUsersLocale) {
    formtest::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    Panel p;
    QSignalSpy data(p.print.get(), &PrintData::dataChanged);
    p.type("opticalPitchField", "40,040");
    EXPECT_EQ(p.print->opticalPitch(), "40.040");
    EXPECT_EQ(data.count(), 1);
    QTest::keyClick(p.field<QLineEdit>("opticalPitchField"), Qt::Key_Return);
    EXPECT_EQ(data.count(), 1);

    p.print->setHorizontalResolution("600.5");
    EXPECT_EQ(p.field<QLineEdit>("horizontalResolutionField")->text(), "600,5");
    p.type("opticalPitchField", "");
    EXPECT_EQ(p.print->opticalPitch(), "");
    EXPECT_EQ(data.count(), 2);
}

// The other locale's decimal mark, typed and followed by Tab, is refused and stays in sight:
// the size keeps its value instead of becoming ten times larger.
TEST(PrintMenuBarTest, TheOtherDecimalMarkIsRefusedNotReadAsAGroup) {
    // Each case types one locale's decimal mark into a field of the other locale and then presses
    // Tab. "4,5" in US English and "1.000" in German would read as grouped numbers, so they are
    // refused and the stored "4" stays. The German "2,5" is the one accepted case.
    const struct {
        const char* locale;
        const char* field;
        const char* typed;
        const char* stored;
    } cases[] = {
        {"en_US", "widthField", "4,5", "4"},
        {"de_DE", "heightField", "2.5", "4"},
        {"de_DE", "heightField", "2,5", "2.5"},
        {"en_US", "opticalPitchField", "40,040", "4"},
        {"de_DE", "horizontalResolutionField", "1.000", "4"},
    };
    for (const auto& c : cases) {
        QLocale locale(c.locale);
        // RejectGroupSeparator makes QLocale's parsing fail on a group separator, so "4,5" cannot
        // turn into 45.
        locale.setNumberOptions(QLocale::RejectGroupSeparator);
        formtest::ScopedLocale scoped(locale);
        Panel p;
        p.print->setWidth("4");
        p.print->setHeight("4");
        p.print->setOpticalPitch("4");
        p.print->setHorizontalResolution("4");
        // The panel must be shown and truly active, or setFocus and Tab would not move keyboard
        // focus.
        p.panel.show();
        p.panel.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&p.panel));
        auto* edit = p.field<QLineEdit>(c.field);
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, c.typed);
        QTest::keyClick(edit, Qt::Key_Tab);
        const std::string label = std::string(c.locale) + " " + c.field + " " + c.typed;
        // A refused text does not hold focus: Tab still leaves the field, and the typed text stays
        // in sight.
        EXPECT_FALSE(edit->hasFocus()) << label;
        EXPECT_EQ(edit->text(), QString(c.typed)) << label;
        // Picks the print's getter that matches the case's field.
        const QString stored = QString(c.field) == "widthField"          ? p.print->width()
                               : QString(c.field) == "heightField"       ? p.print->height()
                               : QString(c.field) == "opticalPitchField" ? p.print->opticalPitch()
                                                                         : p.print->horizontalResolution();
        EXPECT_EQ(stored, QString(c.stored)) << label;
    }
}

// A refused size says that the print keeps its stored one, whether the person left the field or
// an action took it, until the project shows a value there again. The spin boxes need no mark:
// they never keep a text they refuse.
TEST(PrintMenuBarTest, ARefusedSizeIsMarkedUntilTheProjectShowsItAgain) {
    QLocale english("en_US");
    english.setNumberOptions(QLocale::RejectGroupSeparator);
    formtest::ScopedLocale scoped(english);
    RefusedTextMark::markNumberFieldsOf(qApp);
    Panel p;
    p.print->setWidth("3");
    p.print->setHorizontalResolution("600");
    p.panel.show();
    p.panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p.panel));
    // Ctrl+A selects the whole text and "4,5" replaces it. The US English locale with group
    // separators rejected refuses that text.
    auto typeRefused = [](QWidget* field) {
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, "4,5");
    };

    auto* width = p.field<QLineEdit>("widthField");
    typeRefused(width);
    QTest::keyClick(width, Qt::Key_Tab);
    EXPECT_EQ(p.print->width(), "3");
    EXPECT_EQ(width->text(), "4,5");
    EXPECT_TRUE(RefusedTextMark::isOn(width));
    // The tooltip names the value the print keeps together with its unit.
    EXPECT_EQ(width->toolTip().toStdString(), "Not a number here: the width stays 3 in");

    auto* resolution = p.field<QLineEdit>("horizontalResolutionField");
    typeRefused(resolution);
    // Commit takes the value of the field that has focus without leaving it, which is the case
    // where an action takes the field.
    FocusedFieldCommitter::commit(&p.panel);
    EXPECT_TRUE(RefusedTextMark::isOn(resolution));
    EXPECT_EQ(resolution->toolTip().toStdString(), "Not a number here: the horiz. resolution stays 600 PPI");

    // Another value stored (undo, a script) and a new project both show the project again.
    p.print->setWidth("5");
    // A value stored in the print replaces the refused text and clears both the mark and the
    // tooltip.
    EXPECT_EQ(width->text(), "5");
    EXPECT_FALSE(RefusedTextMark::isOn(width));
    EXPECT_TRUE(width->toolTip().isEmpty());
    const auto fresh = std::make_shared<ProjectData>();
    // Showing a new project clears the mark on the resolution field as well.
    p.panel.setModel(fresh);
    EXPECT_FALSE(RefusedTextMark::isOn(resolution));
    EXPECT_TRUE(resolution->toolTip().isEmpty());

    auto* rows = p.field<QSpinBox>("rowsField");
    typeRefused(rows);
    QTest::keyClick(rows, Qt::Key_Tab);
    // The comma is never let in: what stays in sight is the value the print takes.
    EXPECT_EQ(rows->text(), QString::number(rows->value()));
    // The panel now shows the fresh project, so rows are read from that project's print.
    EXPECT_EQ(fresh->print()->rows(), rows->value());
}

// The print is 10 × 8, so a locked margin height is the margin width × 0.8: "1" gives 0.8 and "4"
// gives 3.2, each with one layoutChanged. "5" and "6" are refused and change nothing. An emptied
// margin width is stored empty while the height keeps 1.6.
TEST(PrintMenuBarTest, MarginsKeepTheContentInTheProportionsOfThePrint) {
    const struct {
        QString marginWidth;
        QString storedWidth, storedHeight;
        QString shown;
        int layoutSignals;
    } cases[] = {
        {"1", "1", "0.8", "1", 1}, {"4", "4", "3.2", "4", 1},
        {"5", "2", "1.6", "2", 0}, // half the width: refused, the previous margin shows again
        {"6", "2", "1.6", "2", 0}, {"", "", "1.6", "", 1}, // an emptied margin is stored as it is
    };
    for (const auto& c : cases) {
        Panel p;
        p.print->setWidth("10");
        p.print->setHeight("8");
        p.print->setMarginWidth("2");
        p.print->setMarginHeight("1.6");
        QSignalSpy layout(p.print.get(), &PrintData::layoutChanged);
        p.type("marginWidthField", c.marginWidth);
        EXPECT_EQ(p.print->marginWidth(), c.storedWidth) << c.marginWidth.toStdString();
        EXPECT_EQ(p.print->marginHeight(), c.storedHeight) << c.marginWidth.toStdString();
        EXPECT_EQ(p.field<QLineEdit>("marginWidthField")->text(), c.shown) << c.marginWidth.toStdString();
        EXPECT_EQ(layout.count(), c.layoutSignals) << c.marginWidth.toStdString();
    }
}

// Typing 0.8 into the top-bottom margin sets the side margin to 0.8 × 10 / 8 = 1. A margin of 4 is
// half the height 8, so it is refused and 0.8 shows again.
TEST(PrintMenuBarTest, TheTopBottomMarginMirrorsTheLockAndNeedsAHeight) {
    Panel p;
    p.print->setWidth("10");
    p.print->setHeight("8");
    p.type("marginHeightField", "0.8");
    EXPECT_EQ(p.print->marginWidth(), "1");
    p.type("marginHeightField", "4");
    EXPECT_EQ(p.print->marginHeight(), "0.8");
    EXPECT_EQ(p.field<QLineEdit>("marginHeightField")->text(), "0.8");

    // Without the companion size there is nothing to judge by: stored as typed, no lock.
    Panel q;
    q.print->setWidth("10");
    q.type("marginHeightField", "6");
    EXPECT_EQ(q.print->marginHeight(), "6");
    EXPECT_EQ(q.print->marginWidth(), "");
}

// Widening the print to 12 keeps the side margin at 1 and recomputes the other as 1 × 8 / 12 =
// 0.666667. The field shows fewer digits ("0.66667") than are stored, and the whole change sends
// one dataChanged.
TEST(PrintMenuBarTest, SizesAndPositionRunTheLock) {
    Panel p;
    p.print->setWidth("10");
    p.print->setHeight("8");
    p.type("marginWidthField", "1");
    ASSERT_EQ(p.print->marginHeight(), "0.8");

    QSignalSpy data(p.print.get(), &PrintData::dataChanged);
    p.type("widthField", "12");
    EXPECT_EQ(p.print->width(), "12");
    EXPECT_EQ(p.print->marginHeight(), "0.666667");
    EXPECT_EQ(p.field<QLineEdit>("marginHeightField")->text(), "0.66667");
    EXPECT_EQ(data.count(), 1);

    // Outside the print the margins are stored as typed, and switching back inside relocks.
    p.field<QComboBox>("marginsPositionComboBox")->setCurrentIndex(MarginsPositionData::OUTSIDE.id());
    p.type("marginHeightField", "3");
    EXPECT_EQ(p.print->marginWidth(), "1");
    EXPECT_EQ(p.print->marginHeight(), "3");
    QSignalSpy layout(p.print.get(), &PrintData::layoutChanged);
    // Going back inside relocks from the side margin 1 on the 12 × 8 print, which gives 0.666667
    // again with a single layoutChanged.
    p.field<QComboBox>("marginsPositionComboBox")->setCurrentIndex(MarginsPositionData::INSIDE.id());
    EXPECT_EQ(p.print->marginsPosition(), MarginsPositionData::INSIDE);
    EXPECT_EQ(p.print->marginHeight(), "0.666667");
    EXPECT_EQ(layout.count(), 1);
}

// With a single column the mechanical pitch is disabled, yet its stored "40.1" still shows and
// survives the switch back to one column. A column count set from the model, or by showing another
// project, also enables it.
TEST(PrintMenuBarTest, MechanicalPitchIsOnlyEditableWithColumns) {
    Panel p;
    p.print->setMechanicalPitch("40.1");
    auto* mechanical = p.field<QLineEdit>("mechanicalPitchField");
    auto* cols = p.field<QSpinBox>("colsField");
    EXPECT_FALSE(mechanical->isEnabled());
    EXPECT_EQ(mechanical->text(), "40.1");
    cols->setValue(2);
    EXPECT_EQ(p.print->cols(), 2);
    EXPECT_TRUE(mechanical->isEnabled());
    cols->setValue(1);
    EXPECT_FALSE(mechanical->isEnabled());
    EXPECT_EQ(p.print->mechanicalPitch(), "40.1");

    p.print->setCols(4);
    EXPECT_TRUE(mechanical->isEnabled());
    EXPECT_EQ(cols->value(), 4);

    auto other = std::make_shared<ProjectData>();
    other->print()->setCols(3);
    p.panel.setModel(other);
    EXPECT_TRUE(mechanical->isEnabled());
}

TEST(PrintMenuBarTest, TransitionSliderStoresItsStepAndShowsTheNearest) {
    Panel p;
    auto* slider = p.field<QSlider>("transitionSlider");
    auto* label = p.field<QLabel>("transitionValueLabel");
    auto images = p.print->image();
    const QStringList weights{"1", "0.9", "0.8", "0.7", "0.6", "0.5", "0.4", "0.3", "0.2", "0.1", "0"};
    for (int position : {3, 0, 10, 5}) {
        slider->setValue(position);
        EXPECT_EQ(images->transitionCurveWeight(), weights[position]);
        EXPECT_EQ(label->text(), QString::number(position));
    }
    images->setTransitionCurveWeight("0.25");
    EXPECT_EQ(slider->value(), 7);
    EXPECT_EQ(label->text(), "7");
    EXPECT_EQ(images->transitionCurveWeight(), "0.25");
    slider->setValue(8);
    EXPECT_EQ(images->transitionCurveWeight(), "0.2");
}

// The panel is shown so the Space key reaches the focused check box. The lens combo index equals
// the orientation's id.
TEST(PrintMenuBarTest, SpinBoxesAndCheckBoxWriteTheirRecords) {
    Panel p;
    auto images = p.print->image();
    p.panel.show();
    auto* autoBlend = p.field<QCheckBox>("autoBlendCheckBox");
    const bool before = images->autoBlend();
    autoBlend->setFocus();
    QTest::keyClick(autoBlend, Qt::Key_Space);
    EXPECT_EQ(images->autoBlend(), !before);
    p.field<QSpinBox>("sideImagesToBlendField")->setValue(10);
    EXPECT_EQ(images->sideImagesToBlend(), 10);
    p.field<QSpinBox>("rowsField")->setValue(4);
    EXPECT_EQ(p.print->rows(), 4);
    p.field<QComboBox>("lensOrientationComboBox")->setCurrentIndex(LensOrientationData::HORIZONTAL.id());
    EXPECT_EQ(p.print->lensOrientation(), LensOrientationData::HORIZONTAL);
}

// The first project puts the margins outside, so showing the second project must move the combo
// box back to inside. The second project holds values the controls cannot show as they are: a
// margin height off the lock, 20 rows and 5000 side images.
TEST(PrintMenuBarTest, ShowingAProjectNeverChangesIt) {
    Panel p;
    auto first = std::make_shared<ProjectData>();
    first->print()->setMarginsPosition(MarginsPositionData::OUTSIDE);
    p.panel.setModel(first);

    auto project = std::make_shared<ProjectData>();
    auto print = project->print();
    print->setWidth("10");
    print->setHeight("8");
    print->setMarginWidth("1");
    print->setMarginHeight("3"); // not what the lock would give
    print->setMarginsPosition(MarginsPositionData::INSIDE);
    print->setRows(20); // beyond the spin box
    print->setOpticalPitch("40.040");
    print->image()->setTransitionCurveWeight("0.25");
    print->image()->setSideImagesToBlend(5000);
    print->setLensOrientation(LensOrientationData::HORIZONTAL);
    QSignalSpy saves(project.get(), &ProjectData::saveRequest);
    p.panel.setModel(project);
    p.panel.show();
    // Leaving every field untouched writes nothing either.
    for (QLineEdit* edit : p.panel.findChildren<QLineEdit*>())
        emit edit->editingFinished();

    // Neither showing the project nor editingFinished on every line edit sends a saveRequest or
    // alters a value.
    EXPECT_EQ(saves.count(), 0);
    EXPECT_EQ(print->marginHeight(), "3");
    EXPECT_EQ(print->rows(), 20);
    EXPECT_EQ(print->image()->transitionCurveWeight(), "0.25");
    EXPECT_EQ(p.field<QComboBox>("marginsPositionComboBox")->currentIndex(),
              MarginsPositionData::INSIDE.id());
    EXPECT_EQ(p.field<QComboBox>("lensOrientationComboBox")->currentIndex(),
              LensOrientationData::HORIZONTAL.id());
    EXPECT_EQ(p.field<QLineEdit>("opticalPitchField")->text(), "40.040");
    // The spin box shows its maximum of 10 while the print keeps 20.
    EXPECT_EQ(p.field<QSpinBox>("rowsField")->value(), 10);
}

// Inches come first. Switching the setting to centimeters relabels all four units and converts the
// lengths: 13.22 × 2.54 = 33.5788, 1 × 2.54 = 2.54, and the placeholder range 0.5–100 becomes
// 1.27–254.
TEST(PrintMenuBarTest, TheUnitSettingRelabelsAndConvertsTheLengths) {
    formtest::ScopedLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    Panel p;
    p.print->setWidth("13.22");
    p.print->setMarginHeight("1");
    const QStringList units{"widthUnitLabel", "heightUnitLabel", "marginWidthUnitLabel",
                            "marginHeightUnitLabel"};
    for (const QString& name : units)
        EXPECT_EQ(p.field<QLabel>(name.toLatin1())->text(), "in");
    EXPECT_EQ(p.field<QLineEdit>("widthField")->text(), "13.22");
    EXPECT_EQ(p.field<QLineEdit>("widthField")->placeholderText(), "0.5 - 100");

    QSignalSpy saves(p.project.get(), &ProjectData::saveRequest);
    p.settings->setValue(SessionProperties::Options::LENGTH_UNIT, "cm");
    for (const QString& name : units)
        EXPECT_EQ(p.field<QLabel>(name.toLatin1())->text(), "cm");
    EXPECT_EQ(p.field<QLineEdit>("widthField")->text(), "33.5788");
    EXPECT_EQ(p.field<QLineEdit>("marginHeightField")->text(), "2.54");
    EXPECT_EQ(p.field<QLineEdit>("widthField")->placeholderText(), "1.27 - 254");
    // Finishing a converted field without an edit neither saves nor changes the stored inches.
    emit p.field<QLineEdit>("widthField")->editingFinished();
    EXPECT_EQ(saves.count(), 0);
    EXPECT_EQ(p.print->width(), "13.22");

    // A value typed in centimeters is stored in inches: 25.4 / 2.54 = 10.
    p.type("heightField", "25.4");
    EXPECT_EQ(p.print->height(), "10");
}

TEST(PrintMenuBarTest, ButtonsTriggerTheirActions) {
    auto* load = new QAction("Load images");
    auto* interlace = new QAction("Interlace...");
    PrintMenuBar panel(load, interlace);
    // The panel takes ownership of both actions.
    EXPECT_EQ(load->parent(), &panel);
    EXPECT_EQ(interlace->parent(), &panel);
    QSignalSpy loads(load, &QAction::triggered);
    QSignalSpy interlaces(interlace, &QAction::triggered);
    auto* interlaceButton = panel.findChild<QPushButton*>("interlaceButton");
    EXPECT_EQ(interlaceButton->text(), "Interlace...");
    // The load button adds "..." to its action's text, while the interlace text is used as it is.
    EXPECT_EQ(panel.findChild<QPushButton*>("loadImagesButton")->text(), "Load images...");
    panel.findChild<QPushButton*>("loadImagesButton")->click();
    interlaceButton->click();
    EXPECT_EQ(loads.count(), 1);
    EXPECT_EQ(interlaces.count(), 1);
}

TEST(PrintMenuBarTest, LooksFinished) {
    formtest::ScopedLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    Panel p;
    p.print->setHorizontalResolution("720");
    p.print->setVerticalResolution("720");
    p.print->setOpticalPitch("40.04");
    p.print->setWidth("8.5");
    p.print->setHeight("11");
    p.print->setMarginWidth("0.25");
    p.print->setMarginHeight("0.323529");
    p.print->setCols(2);
    p.print->setMechanicalPitch("40.1");
    // The size is at least 335 × 781, so the whole panel fits in the grab.
    p.panel.resize(p.panel.sizeHint().expandedTo(QSize(335, 781)));
    p.panel.show();
    formtest::saveShot(p.panel, "print-panel");
    // The look is saved before the dark theme is set and restored when the test ends.
    formtest::ScopedLook look;
    ThemeUtils::setTheme(Theme::Dark);
    formtest::saveShot(p.panel, "print-panel-dark");
}

// The walk starts at the load button and follows the focus chain, once for each expected name. It
// skips widgets that take no focus, that have no object name, or whose names start with "qt_".
TEST(PrintMenuBarTest, TabRunsDownThePanel) {
    Panel p;
    // Two columns enable the mechanical pitch field, so it joins the chain.
    p.print->setCols(2); // the mechanical pitch takes part only when enabled
    p.panel.show();
    const QStringList expected{"loadImagesButton",
                               "horizontalResolutionField",
                               "verticalResolutionField",
                               "opticalPitchField",
                               "widthField",
                               "heightField",
                               "lensOrientationComboBox",
                               "rowsField",
                               "colsField",
                               "mechanicalPitchField",
                               "marginsPositionComboBox",
                               "marginWidthField",
                               "marginHeightField",
                               "transitionSlider",
                               "autoBlendCheckBox",
                               "sideImagesToBlendField",
                               "interlaceButton"};
    QStringList chain;
    QWidget* widget = p.field<QWidget>("loadImagesButton");
    for (int i = 0; i < expected.size(); ++i) {
        chain << widget->objectName();
        // The loop always steps at least once, so the current widget is never counted twice.
        do {
            widget = widget->nextInFocusChain();
        } while (widget->focusPolicy() == Qt::NoFocus || widget->objectName().isEmpty() ||
                 widget->objectName().startsWith("qt_"));
    }
    EXPECT_EQ(chain, expected);
}

// On a short screen the panel scrolls: wheeling down over it, without a click, scrolls it and
// changes none of the fields that the pointer passes.
TEST(PrintMenuBarTest, WheelingDownThePanelChangesNoField) {
    formtest::ScopedSettings settings;
    auto project = std::make_shared<ProjectData>();
    SidebarScrollArea area;
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.setWidgetResizable(true);
    auto* panel = new PrintMenuBar(new QAction("Load"), new QAction("Interlace..."));
    panel->setModel(project);
    area.setWidget(panel);
    // A height of 300 is short enough that the panel has to scroll, which the assert on the scroll
    // bar's maximum checks.
    area.resize(360, 300);
    area.show();
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    auto print = project->print();
    auto* position = panel->findChild<QComboBox*>("marginsPositionComboBox");
    auto* rows = panel->findChild<QSpinBox*>("rowsField");
    auto* transition = panel->findChild<QSlider*>("transitionSlider");
    // Position 0 fixes a known starting weight of "1".
    transition->setValue(0);
    ASSERT_EQ(print->marginsPosition(), MarginsPositionData::INSIDE);
    ASSERT_EQ(print->rows(), 1);
    ASSERT_EQ(print->image()->transitionCurveWeight(), "1");

    QScrollBar* bar = area.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    for (QWidget* field : std::initializer_list<QWidget*>{rows, position, transition}) {
        area.ensureWidgetVisible(field);
        for (int turn = 0; turn < 3; ++turn) {
            const int before = bar->value();
            // Each turn is one wheel notch downward, made over the field itself rather than over
            // the scroll area.
            wheeltest::turnWheel(field, -120);
            // The view must scroll further down unless it is already at the bottom.
            EXPECT_TRUE(bar->value() > before || before == bar->maximum())
                << field->objectName().toStdString();
            // The field is brought back into view so the next turn lands on it again.
            area.ensureWidgetVisible(field);
        }
    }
    // None of the three controls or their records moved, even though the wheel passed over them.
    EXPECT_EQ(position->currentIndex(), 0);
    EXPECT_EQ(rows->value(), 1);
    EXPECT_EQ(transition->value(), 0);
    EXPECT_EQ(print->marginsPosition(), MarginsPositionData::INSIDE);
    EXPECT_EQ(print->rows(), 1);
    EXPECT_EQ(print->image()->transitionCurveWeight(), "1");
}
