// The simulation panel: what each entry writes into the simulation record (and when), what the
// record shows in the fields, the image information and the unit labels.
#include "tests/tavrimond/gui/forms/FormsTestSupport.h"

#include "data/DataSerializer.h"
#include "data/PrintData.h"
#include "data/ProjectData.h"
#include "data/SimulationData.h"
#include "tavrimond/gui/forms/SimulationMenuBar.h"
#include "tavrimond/gui/widgets/ColorBox.h"
#include "tavrimond/gui/widgets/UnitAwareLineEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <gtest/gtest.h>

using namespace tavrimond;
using namespace tavrimond::formtest;

namespace {

// Each test gets a fresh panel built around two parentless actions, on a default project with
// distance 20, angle 30 and border 0.5. The panel is shown so that visibility checks mean
// something.
class SimulationMenuBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        load = new QAction("Load");
        simulate = new QAction("Simulate");
        panel = std::make_unique<SimulationMenuBar>(load, simulate);
        project = DataSerializer::createDefaultProject();
        project->simulation()->setInterlacingDistance("20");
        project->simulation()->setAngleOfView("30");
        project->simulation()->setBorderSize("0.5");
        panel->setModel(project);
        panel->resize(335, 290);
        panel->show();
    }

    template <typename T>
    T* field(const char* name) {
        // A missing widget is recorded as a failure naming it, but null is still returned.
        T* widget = panel->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Types the text into the field as the user would and presses Enter.
    void type(QLineEdit* edit, const QString& text) {
        // Focus and select-all make the typed text replace the old value, and Return commits it.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    ScopedSettings settings;
    QAction* load;
    QAction* simulate;
    std::unique_ptr<SimulationMenuBar> panel;
    std::shared_ptr<ProjectData> project;
};

TEST_F(SimulationMenuBarTest, EntriesWriteTheRecordInItsOwnForm) {
    struct Case {
        const char* name;
        const char* unit;
        const char* locale;
        const char* field;
        QString typed;
        std::function<QString(const SimulationData&)> stored;
        QString expected;
    };
    const auto distance = [](const SimulationData& s) { return s.interlacingDistance(); };
    const auto angle = [](const SimulationData& s) { return s.angleOfView(); };
    const auto border = [](const SimulationData& s) { return s.borderSize(); };
    // Lengths are stored in inches with a decimal point, whatever unit and locale the user works
    // in. 254 cm / 2.54 = 100 and 6.35 cm / 2.54 = 2.5. The angle is not a length and is never
    // converted. A German "25,5" is stored as "25.5".
    const Case cases[] = {
        {"distance in inches", "inch", "en_US", "interlacingDistanceField", "100.5", distance, "100.5"},
        {"distance in centimetres", "cm", "en_US", "interlacingDistanceField", "254", distance, "100"},
        {"angle", "inch", "en_US", "angleOfViewField", "25.5", angle, "25.5"},
        {"angle with a decimal comma", "inch", "de_DE", "angleOfViewField", "25,5", angle, "25.5"},
        {"frame width", "inch", "en_US", "frameField", "2.5", border, "2.5"},
        {"frame width in centimetres", "cm", "en_US", "frameField", "6.35", border, "2.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedLocale locale{QLocale(c.locale)};
        settings->setValue(SessionProperties::Options::LENGTH_UNIT, c.unit);
        // Refreshes the fields in the new unit before typing, so each case starts from a display
        // in that unit.
        panel->updateView();
        type(field<QLineEdit>(c.field), c.typed);
        EXPECT_EQ(c.stored(*project->simulation()), c.expected);
    }
    settings->setValue(SessionProperties::Options::LENGTH_UNIT, "inch");
}

TEST_F(SimulationMenuBarTest, DistanceAndAngleTellTheViewingGeometryOnlyWhenTheyChange) {
    for (const char* name : {"interlacingDistanceField", "angleOfViewField"}) {
        SCOPED_TRACE(name);
        // The spy is on the print record, not the simulation record: a new distance or angle
        // changes the viewing geometry the print depends on.
        QSignalSpy changed(project->print().get(), &PrintData::dataChanged);
        type(field<QLineEdit>(name), "33");
        EXPECT_EQ(changed.count(), 1);
        // Enter again without a change writes nothing.
        QTest::keyClick(field<QLineEdit>(name), Qt::Key_Return);
        EXPECT_EQ(changed.count(), 1);
    }
    EXPECT_EQ(project->simulation()->interlacingDistance(), "33");
    EXPECT_EQ(project->simulation()->angleOfView(), "33");
}

TEST_F(SimulationMenuBarTest, RecordChangesShowInTheFields) {
    ScopedLocale locale{QLocale("de_DE")};
    project->simulation()->setAngleOfView("25.5");
    // Under the German locale the stored "25.5" is shown with a decimal comma.
    EXPECT_EQ(field<QLineEdit>("angleOfViewField")->text(), "25,5");
    project->simulation()->setBorderSize("2.5");
    EXPECT_EQ(field<QLineEdit>("frameField")->text(), "2,5");
    project->simulation()->setBorderColor("#00ff00");
    EXPECT_EQ(field<ColorBox>("frameColorPanel")->getColor(), QColor(Qt::green));
    project->simulation()->setBackgroundColor("#0000ff");
    EXPECT_EQ(field<ColorBox>("backgroundColorPanel")->getColor(), QColor(Qt::blue));

    auto* box = field<QCheckBox>("hideRegistreationCheckBox");
    project->simulation()->setRegistrationVisible(false);
    // The checkbox is the inverse of the stored flag: checked means the registration is hidden.
    EXPECT_TRUE(box->isChecked());
    box->click();
    EXPECT_TRUE(project->simulation()->isRegistrationVisible());
    box->click();
    EXPECT_FALSE(project->simulation()->isRegistrationVisible());
}

TEST_F(SimulationMenuBarTest, ColoursChosenAreStoredInLowerCaseAndShowingWritesNothing) {
    std::shared_ptr<ProjectData> fresh = DataSerializer::createDefaultProject();
    fresh->simulation()->setBorderColor("#FFFFFF");
    fresh->setSaved(true);
    // Showing a saved project must not rewrite its upper-case colour or clear its saved flag. Only
    // a colour the user picks is written back.
    panel->setModel(fresh);
    EXPECT_EQ(fresh->simulation()->borderColor(), "#FFFFFF");
    EXPECT_TRUE(fresh->saved());
    EXPECT_EQ(field<ColorBox>("frameColorPanel")->getColor(), QColor(Qt::white));

    // A colour the user picks is written as #rrggbb in lower case.
    emit field<ColorBox>("frameColorPanel")->colorSelected(QColor(0xAB, 0xCD, 0xEF));
    EXPECT_EQ(fresh->simulation()->borderColor(), "#abcdef");
    emit field<ColorBox>("backgroundColorPanel")->colorSelected(QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(fresh->simulation()->backgroundColor(), "#123456");
}

TEST_F(SimulationMenuBarTest, ImageInfoNamesTheReadableImageAndItsSize) {
    QTemporaryDir dir;
    const QString image = dir.filePath("print.png");
    ASSERT_TRUE(QImage(400, 700, QImage::Format_RGB32).save(image));
    const QString text = dir.filePath("notes.png");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not an image");
    }
    struct Case {
        QString file;
        bool shown;
    };
    // The label shows "name<br>width x height" only for a file that reads as an image. A missing
    // file, a text file named .png and an empty name all hide it and clear its text.
    const Case cases[] = {{image, true}, {dir.filePath("missing.png"), false}, {text, false}, {"", false}};
    auto* info = field<QLabel>("ImageInfoField");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        project->simulation()->setInputImageFileName(c.file);
        EXPECT_EQ(info->isVisible(), c.shown);
        EXPECT_EQ(info->text(), c.shown ? "print.png<br>400 x 700" : "");
    }
    // A readable image is set back so the saved shot shows the information.
    project->simulation()->setInputImageFileName(image);
    saveShot(*panel, "simulation-panel");
}

// "Interlace..." writes the same file again (a new temporary file renamed over the old one, or the
// file rewritten in place): the record's file name does not change, the size shown must.
TEST_F(SimulationMenuBarTest, ImageInfoFollowsTheImageRewrittenOnDisk) {
    QTemporaryDir dir;
    const QString image = dir.filePath("print.png");
    ASSERT_TRUE(QImage(400, 700, QImage::Format_RGB32).save(image));
    project->simulation()->setInputImageFileName(image);
    auto* info = field<QLabel>("ImageInfoField");
    ASSERT_EQ(info->text(), "print.png<br>400 x 700");

    struct Case {
        const char* how;
        QSize size;
        bool replace; // renamed over the old file, else written in place
    };
    // A rename, then an in-place write, then a second rename check that the label keeps following
    // the same path after each kind of rewrite.
    const Case cases[] = {{"renamed over", {200, 350}, true}, {"in place", {120, 90}, false}, {"again", {64, 48}, true}};
    for (const Case& c : cases) {
        if (c.replace) {
            const QString fresh = dir.filePath("fresh.png");
            ASSERT_TRUE(QImage(c.size, QImage::Format_RGB32).save(fresh));
            // The C rename puts the freshly written file under the watched name and returns 0 on
            // success.
            ASSERT_EQ(::rename(fresh.toLocal8Bit().constData(), image.toLocal8Bit().constData()), 0);
        } else {
            ASSERT_TRUE(QImage(c.size, QImage::Format_RGB32).save(image));
        }
        const QString expected = QStringLiteral("print.png<br>%1 x %2").arg(c.size.width()).arg(c.size.height());
        // The label can change later than the write, so qWaitFor polls for up to 10000 ms while
        // processing events.
        EXPECT_TRUE(QTest::qWaitFor([&] { return info->text() == expected; }, 10000))
            << c.how << ": " << info->text().toStdString();
    }
}

TEST_F(SimulationMenuBarTest, UnitLabelsFollowTheLengthUnitAndButtonsTriggerTheActions) {
    settings->setValue(SessionProperties::Options::LENGTH_UNIT, "cm");
    EXPECT_EQ(field<QLabel>("interlacingDistanceUnitLabel")->text(), "cm");
    EXPECT_EQ(field<QLabel>("frameUnitLabel")->text(), "cm");
    // Switching to centimetres converts the stored 20 inches to 20 × 2.54 = 50.8 on screen, while
    // the angle stays 30.
    EXPECT_EQ(field<QLineEdit>("interlacingDistanceField")->text(), "50.8");
    EXPECT_EQ(field<QLineEdit>("angleOfViewField")->text(), "30");
    settings->setValue(SessionProperties::Options::LENGTH_UNIT, "inch");
    // The inch unit is labelled "in".
    EXPECT_EQ(field<QLabel>("frameUnitLabel")->text(), "in");

    // Each button triggers the action given to the panel's constructor, and the panel becomes the
    // parent of the load action.
    QSignalSpy loaded(load, &QAction::triggered), simulated(simulate, &QAction::triggered);
    field<QPushButton>("loadInterlacedImageButton")->click();
    field<QPushButton>("simulateButton")->click();
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(simulated.count(), 1);
    EXPECT_EQ(field<QPushButton>("simulateButton")->text(), "Simulate");
    EXPECT_EQ(load->parent(), panel.get());
}

} // namespace
