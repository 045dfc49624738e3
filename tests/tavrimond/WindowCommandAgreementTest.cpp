// The program's two faces give the same print: the sample sequence of examples/ interlaced
// through the window's panel, as a user types it in, and through the headless command with the
// same settings, are one file byte for byte.
#include "ProgramRunner.h"

#include "tavrimond/actions/CreateInterlacedImageAction.h"
#include "tavrimond/actions/LoadImagesAction.h"
#include "tavrimond/gui/forms/PrintMenuBar.h"
#include "tavrimond/gui/window/TavrimondWindow.h"
#include "tests/support/EventLoopWaits.h"
#include "tests/tavrimond/actions/ActionTestSupport.h"

#include <QComboBox>
#include <QSlider>
#include <QTest>

using namespace tavrimond;
using namespace tavrimond::testing;

namespace {

class WindowCommandAgreementTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        // The simulation would pick the print up and start rendering it: not what is compared.
        SessionSettings::instance()->setValue("autoLoadInterlacedImage", false);
        window = std::make_unique<TavrimondWindow>(QString());
        window->resize(1400, 900);
        window->show();
    }
    void TearDown() override {
        window->getProject()->setSaved(true);
        window.reset();
    }

    // Types the text over what the field shows and leaves it with Return.
    void type(const char* field, const QString& text) {
        auto* edit = window->getPrintMenuBar()->findChild<QLineEdit*>(field);
        ASSERT_NE(edit, nullptr) << field;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    template <typename Widget> Widget* panelWidget(const char* name) {
        auto* widget = window->getPrintMenuBar()->findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    std::unique_ptr<TavrimondWindow> window;
};

TEST_F(WindowCommandAgreementTest, TheSampleSequenceGivesTheSameFileThroughTheWindowAndTheCommand) {
    const QString examples = QDir(TAVRIMOND_TESTS_SOURCE_DIR "/../examples").absolutePath();
    QStringList views;
    for (int i = 1; i <= 8; ++i)
        views << QStringLiteral("view%1.png").arg(i, 2, 10, QChar('0'));
    for (const QString& view : views)
        ASSERT_TRUE(QFileInfo::exists(examples + "/" + view)) << view.toStdString();

    // The print, field by field.
    type("horizontalResolutionField", "600");
    type("verticalResolutionField", "600");
    type("opticalPitchField", "40");
    type("widthField", "4");
    type("heightField", "3");
    auto* lenses = panelWidget<QComboBox>("lensOrientationComboBox");
    auto* margins = panelWidget<QComboBox>("marginsPositionComboBox");
    auto* transition = panelWidget<QSlider>("transitionSlider");
    ASSERT_TRUE(lenses && margins && transition);
    EXPECT_EQ(lenses->currentText(), "Vertical") << "the window's default, as the command's -lo vertical";
    margins->setCurrentIndex(margins->findText("Outside"));
    type("marginWidthField", "0.25");
    type("marginHeightField", "0.25");
    transition->setValue(5);

    // The views, chosen in the file dialog.
    QStringList names;
    for (const QString& view : views)
        names << '"' + view + '"';
    {
        ModalScript script(
            {acceptFile(names.join(' '), [&](QFileDialog* dialog) { dialog->setDirectory(examples); })});
        window->findChild<LoadImagesAction*>()->trigger();
        script.expectDone();
    }
    ASSERT_EQ(window->getProject()->print()->image()->files()->size(), 8);

    // Interlaced to a file named in the save dialog, written in the background.
    const QString fromWindow = path("window.png");
    {
        ModalScript script({acceptFile(fromWindow)});
        script.ignore(isWaitingDialog);
        window->findChild<CreateInterlacedImageAction*>()->trigger();
        script.expectDone();
    }
    const auto waiting = [] {
        const auto widgets = QApplication::topLevelWidgets();
        return std::any_of(widgets.begin(), widgets.end(),
                           [](QWidget* w) { return w->isVisible() && isWaitingDialog(w); });
    };
    ASSERT_TRUE_WITHIN(QFileInfo::exists(fromWindow) && !waiting(), 120000);

    const QString fromCommand = path("command.png");
    const ProgramRun run =
        runProgram({"--cmd", "interlace", "-i",   examples, "-o",       fromCommand, "--op", "40",   "--hr",
                    "600",   "--vr",      "600",  "--lo",   "vertical", "--iw",      "4",    "--ih", "3",
                    "-m",    "outside",   "--mw", "0.25",   "--mh",     "0.25",      "--ts", "5",    "-s"},
                   path("data"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    QFile window(fromWindow), command(fromCommand);
    ASSERT_TRUE(window.open(QIODevice::ReadOnly));
    ASSERT_TRUE(command.open(QIODevice::ReadOnly));
    const QByteArray windowBytes = window.readAll();
    EXPECT_GT(windowBytes.size(), 0);
    EXPECT_TRUE(windowBytes == command.readAll()) << "the window's and the command's files differ";
    EXPECT_EQ(QImage(fromWindow).size(), QSize(2700, 2100));
}

} // namespace
