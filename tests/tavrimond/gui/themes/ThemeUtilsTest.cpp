// The two looks: every icon name resolves in both themes, the switch changes style, palette,
// style sheet and icon theme of open windows at once, the standard icons follow the theme, and
// disabled icons keep their marks in both looks (the dark look draws them in greys). Sample
// windows of both looks are written to PNG for a person to look at.
#include "tavrimond/gui/themes/CommonStyle.h"
#include "tavrimond/gui/themes/DarkStyle.h"
#include "tavrimond/gui/themes/LightStyle.h"
#include "tavrimond/gui/themes/ThemeUtils.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace tavrimond {
namespace {

// Every name must exist as actions/24/<name>.svg in both themes. The disabled-icon test and the
// sample sheet also walk this list, the sheet at 24 icons to a row.
const QStringList ICON_NAMES{
    "add-images", "anaglyph", "anaglyph-view", "angle-bottom-left", "angle-bottom-right", "angle-top-left",
    "angle-top-right", "application-exit", "application-icon", "bandings-horizontal", "bandings-vertical", "cog",
    "cogs", "color-picker", "computer", "depth-of-field", "depth-of-field-2", "depth-tool", "depth-tool-reset",
    "depth-view", "dialog-apply", "dialog-cancel", "dialog-close", "dialog-error", "dialog-information",
    "dialog-no", "dialog-ok", "dialog-question", "dialog-warning", "dialog-yes", "document", "document-new",
    "document-open", "document-save", "document-save-as", "drive-harddisk", "duplicate", "edit-delete",
    "edit-delete-2", "edit-delete-3", "extend-sequence", "eye", "eye-barred", "field-locked", "field-unlocked",
    "file-dialog-detailed-view", "file-dialog-list-view", "focus-tool", "folder", "folder-new", "folder-remote",
    "go-down", "go-next", "go-previous", "go-up", "gray-anaglyph", "grid", "hamburger-menu", "help-about",
    "image-1", "image-2", "image-h-split", "image-v-split", "image-x-generic", "interlace", "load-images",
    "load-images-2", "load-interlaced-image", "measure-tool", "mechanical-pitch-test", "media-floppy",
    "menu-collapse", "menu-expand", "more", "optical-pitch-test", "overlapped-images", "preferences-system",
    "screenshot", "simulate", "single-view", "stereo-base", "stretch-vertically", "swap-sequence",
    "system-search", "trim-sequence", "user-desktop", "user-home", "video", "zoom-fit-best", "zoom-in",
    "zoom-original", "zoom-out",
    // The reset button's own icon.
    "dialog-reset"};

// Icon theme names under :/icons/. These are also the values QIcon::themeName() takes after
// setTheme.
const char* const THEMES[] = {"light-style", "dark-style"};

// Creates the folder on every call; mkpath also succeeds when the folder is already there.
QString screenshotFolder() {
    const QString folder = QDir::temp().filePath("tavrimond-screenshots");
    QDir().mkpath(folder);
    return folder;
}

// The colour that dominates the opaque pixels of an image (most frequent).
QColor opaqueColour(const QImage& image) {
    // Only fully opaque pixels are counted, and alpha is masked off, so that equal colours meet in
    // one key.
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 255)
                ++counts[pixel & 0xffffff];
        }
    // With no opaque pixel the result is QColor(0), opaque black. Among equal counts, the strict
    // comparison keeps whichever came first in the hash's iteration order.
    QRgb best = 0;
    int bestCount = -1;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > bestCount)
            best = it.key(), bestCount = it.value();
    return QColor(best);
}

// The application's look: with a style sheet Qt wraps the style, which it keeps as a child.
template <typename S> S* currentStyle() {
    // Without a style sheet the application style is the look itself. With one, Qt's wrapper keeps
    // the look as a direct child. In any other case the result is nullptr, which the tests use to
    // check that a look is absent.
    QStyle* style = QApplication::style();
    if (auto* direct = qobject_cast<S*>(style))
        return direct;
    return style->findChild<S*>(QString(), Qt::FindDirectChildrenOnly);
}

class ThemeUtilsTest : public ::testing::Test {
protected:
    // Returns the application to the light look after every test, pass or fail, so that no test
    // inherits the dark one.
    void TearDown() override { ThemeUtils::setTheme(Theme::Light); }
};

// Each theme must ship index.theme and style.qss in the resources. Only the icon theme name is
// switched here, not the whole look. Each icon must load and draw at least one pixel that is not
// fully transparent. Finally, the cog drawn under each theme name must differ between the two.
TEST_F(ThemeUtilsTest, EveryIconNameResolvesInBothThemesAndTheThemesDrawDifferently) {
    for (const char* theme : THEMES) {
        SCOPED_TRACE(theme);
        const QString folder = QStringLiteral(":/icons/%1").arg(theme);
        ASSERT_TRUE(QFile::exists(folder + "/index.theme"));
        ASSERT_TRUE(QFile::exists(folder + "/style.qss"));
        QIcon::setThemeName(theme);
        for (const QString& name : ICON_NAMES) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_TRUE(QFile::exists(folder + "/actions/24/" + name + ".svg"));
            const QIcon icon = QIcon::fromTheme(name);
            ASSERT_FALSE(icon.isNull());
            const QImage image = icon.pixmap(24, 24).toImage();
            ASSERT_FALSE(image.isNull());
            // Something is drawn: an icon that failed to parse renders fully transparent.
            bool drawn = false;
            // The loops stop at the first visible pixel found.
            for (int y = 0; y < image.height() && !drawn; ++y)
                for (int x = 0; x < image.width() && !drawn; ++x)
                    drawn = qAlpha(image.pixel(x, y)) > 0;
            EXPECT_TRUE(drawn);
        }
    }
    // The same name gives different artwork in the two looks.
    QIcon::setThemeName("light-style");
    const QImage light = QIcon::fromTheme("cog").pixmap(24, 24).toImage();
    QIcon::setThemeName("dark-style");
    const QImage dark = QIcon::fromTheme("cog").pixmap(24, 24).toImage();
    EXPECT_NE(light, dark);
}

// The edit is shown so that an open window is on screen when the looks switch. Each look is
// detected through its wrapped style, a colour only its style sheet contains, and the icon theme
// name. The light colour missing from the dark sheet shows that the sheet is replaced, not added
// to.
TEST_F(ThemeUtilsTest, SwitchingChangesStylePaletteSheetAndIconThemeOfOpenWindows) {
    QLineEdit edit;
    edit.show();
    ThemeUtils::setTheme(Theme::Light);
    EXPECT_EQ(QIcon::themeName(), "light-style");
    EXPECT_NE(currentStyle<LightStyle>(), nullptr);
    EXPECT_EQ(currentStyle<DarkStyle>(), nullptr);
    EXPECT_TRUE(qApp->styleSheet().contains("#C0C0C0"));
    const QColor lightWindow = qApp->palette().color(QPalette::Window);

    ThemeUtils::setTheme(Theme::Dark);
    EXPECT_EQ(QIcon::themeName(), "dark-style");
    EXPECT_NE(currentStyle<DarkStyle>(), nullptr);
    EXPECT_EQ(currentStyle<LightStyle>(), nullptr);
    EXPECT_TRUE(qApp->styleSheet().contains("#7F7F7F"));
    EXPECT_FALSE(qApp->styleSheet().contains("#C0C0C0"));
    const QPalette dark = qApp->palette();
    // The active and inactive groups of the dark palette must hold the same colour for each role.
    const std::pair<QPalette::ColorRole, QColor> roles[] = {
        {QPalette::Window, QColor("#353535")},   {QPalette::WindowText, Qt::white},
        {QPalette::Base, QColor("#2a2a2a")},     {QPalette::AlternateBase, QColor("#424242")},
        {QPalette::ToolTipBase, Qt::white},      {QPalette::ToolTipText, QColor("#353535")},
        {QPalette::Text, Qt::white},             {QPalette::Dark, QColor("#232323")},
        {QPalette::Shadow, QColor("#141414")},   {QPalette::Button, QColor("#353535")},
        {QPalette::ButtonText, Qt::white},       {QPalette::BrightText, Qt::red},
        {QPalette::Link, QColor("#2a82da")},     {QPalette::Highlight, QColor("#2a82da")},
        {QPalette::HighlightedText, Qt::white},
    };
    for (const auto& [role, colour] : roles) {
        EXPECT_EQ(dark.color(QPalette::Active, role), colour) << role;
        EXPECT_EQ(dark.color(QPalette::Inactive, role), colour) << role;
    }
    // The disabled group sets its own values: grey texts, a dimmed highlight and a transparent
    // Light role.
    const std::pair<QPalette::ColorRole, QColor> disabled[] = {
        {QPalette::Light, Qt::transparent},        {QPalette::WindowText, QColor("#7f7f7f")},
        {QPalette::Text, QColor("#7f7f7f")},       {QPalette::ButtonText, QColor("#7f7f7f")},
        {QPalette::HighlightedText, QColor("#7f7f7f")}, {QPalette::Highlight, QColor("#505050")},
        {QPalette::Base, QColor("#424242")},
    };
    for (const auto& [role, colour] : disabled)
        EXPECT_EQ(dark.color(QPalette::Disabled, role), colour) << role;
    // The open widget follows at once.
    EXPECT_EQ(edit.palette().color(QPalette::Window), QColor("#353535"));

    // Switching back restores the light window colour. The check at the next line makes sure that
    // colour really differs from the dark one.
    ThemeUtils::setTheme(Theme::Light);
    EXPECT_EQ(qApp->palette().color(QPalette::Window), lightWindow);
    EXPECT_NE(lightWindow, QColor("#353535"));
    EXPECT_EQ(edit.palette().color(QPalette::Window), lightWindow);
}

// An out-of-range theme value leaves the style object and the icon theme name as they were. It
// still replaces the green palette with the dark one, read here from its window colour.
TEST_F(ThemeUtilsTest, AnUnknownThemeKeepsStyleAndIconThemeButRebuildsThePalette) {
    ThemeUtils::setTheme(Theme::Dark);
    const QStyle* style = QApplication::style();
    qApp->setPalette(QPalette(Qt::green));
    ThemeUtils::setTheme(static_cast<Theme>(7));
    EXPECT_EQ(QApplication::style(), style);
    EXPECT_EQ(QIcon::themeName(), "dark-style");
    EXPECT_EQ(qApp->palette().color(QPalette::Window), QColor("#353535"));
}

// In both looks, each standard pixmap must render exactly like the theme icon of its name. Both
// images are converted to ARGB32 so that only the pixels are compared, not the formats.
TEST_F(ThemeUtilsTest, StandardIconsComeFromTheCurrentTheme) {
    const std::pair<QStyle::StandardPixmap, const char*> cases[] = {
        {QStyle::SP_MessageBoxWarning, "dialog-warning"},
        {QStyle::SP_MessageBoxCritical, "dialog-error"},
        {QStyle::SP_MessageBoxQuestion, "dialog-question"},
        {QStyle::SP_MessageBoxInformation, "dialog-information"},
        {QStyle::SP_DialogSaveButton, "document-save"},
        {QStyle::SP_DialogResetButton, "dialog-reset"},
        {QStyle::SP_ArrowBack, "go-previous"},
        {QStyle::SP_DirHomeIcon, "user-home"},
    };
    for (const Theme theme : {Theme::Light, Theme::Dark}) {
        ThemeUtils::setTheme(theme);
        for (const auto& [pixmap, name] : cases) {
            SCOPED_TRACE(name);
            const QImage fromStyle = QApplication::style()->standardIcon(pixmap).pixmap(24, 24).toImage();
            const QImage fromTheme = QIcon::fromTheme(name).pixmap(24, 24).toImage();
            EXPECT_FALSE(fromTheme.isNull());
            EXPECT_EQ(fromStyle.convertToFormat(QImage::Format_ARGB32),
                      fromTheme.convertToFormat(QImage::Format_ARGB32));
        }
    }
    // The reset button does not promise to save.
    EXPECT_NE(CommonStyle::themeIconName(QStyle::SP_DialogResetButton), "document-save");
    // Pixmaps without a theme icon are Fusion's.
    EXPECT_TRUE(CommonStyle::themeIconName(QStyle::SP_MediaPlay).isEmpty());
    // A pixmap with no mapped theme name still yields a non-null icon.
    EXPECT_FALSE(QApplication::style()->standardIcon(QStyle::SP_MediaPlay).isNull());
}

// A message box's icon must match the theme icon drawn at the same logical size. The pixmap's size
// is divided by its device pixel ratio; a 64 x 64 pixmap at ratio 2, for example, asks for 32 x
// 32. The critical box of each look is saved as a screenshot.
TEST_F(ThemeUtilsTest, MessageBoxesShowTheThemesDialogIcons) {
    const std::pair<QMessageBox::Icon, const char*> cases[] = {
        {QMessageBox::Warning, "dialog-warning"},
        {QMessageBox::Critical, "dialog-error"},
        {QMessageBox::Question, "dialog-question"},
        {QMessageBox::Information, "dialog-information"},
    };
    QDir().mkpath(screenshotFolder());
    for (const Theme theme : {Theme::Light, Theme::Dark}) {
        ThemeUtils::setTheme(theme);
        for (const auto& [kind, name] : cases) {
            SCOPED_TRACE(name);
            QMessageBox box(kind, "Error", "Error saving project!", QMessageBox::Ok);
            const QPixmap shown = box.iconPixmap();
            ASSERT_FALSE(shown.isNull());
            const QImage expected = QIcon::fromTheme(name).pixmap(shown.size() / shown.devicePixelRatio()).toImage();
            EXPECT_EQ(shown.toImage().convertToFormat(QImage::Format_ARGB32),
                      expected.convertToFormat(QImage::Format_ARGB32));
            if (kind == QMessageBox::Critical)
                box.grab().save(QDir(screenshotFolder())
                                    .filePath(theme == Theme::Dark ? "error-box-dark.png" : "error-box-light.png"));
        }
    }
}

// The source has three 4-pixel columns: opaque red at x 0 to 3, blue at alpha 100 at x 4 to 7, and
// opaque yellow at x 8 to 11. The disabled form must keep every pixel's alpha and make each pixel
// grey, with red, green and blue equal.
TEST_F(ThemeUtilsTest, DarkDisabledIconsAreGreysThatFollowLightnessWithTheIconsTransparency) {
    DarkStyle style;
    QPixmap source(12, 8);
    source.fill(Qt::transparent);
    {
        QPainter painter(&source);
        painter.fillRect(0, 0, 4, 8, QColor(255, 0, 0, 255));
        painter.fillRect(4, 0, 4, 8, QColor(0, 0, 255, 100));
        painter.fillRect(8, 0, 4, 8, QColor(255, 255, 0, 255));
    }
    const QImage disabled = style.generatedIconPixmap(QIcon::Disabled, source, nullptr)
                                .toImage()
                                .convertToFormat(QImage::Format_ARGB32);
    const QImage original = source.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) {
            const QRgb pixel = disabled.pixel(x, y);
            EXPECT_EQ(qAlpha(pixel), qAlpha(original.pixel(x, y)));
            EXPECT_EQ(qRed(pixel), qGreen(pixel));
            EXPECT_EQ(qGreen(pixel), qBlue(pixel));
        }
    // Yellow is lighter than red, red lighter than blue: the greys keep the order, apart.
    const int blue = qGray(disabled.pixel(5, 1));
    const int red = qGray(disabled.pixel(1, 1));
    const int yellow = qGray(disabled.pixel(9, 1));
    EXPECT_GT(red, blue + 16);
    EXPECT_GT(yellow, red + 16);
    // Dimmer than the enabled line work (#e3e6e8).
    EXPECT_LT(yellow, 0xc0);

    // Other modes are left to Fusion: an active icon keeps its colours.
    const QImage active = style.generatedIconPixmap(QIcon::Active, source, nullptr)
                              .toImage()
                              .convertToFormat(QImage::Format_ARGB32);
    // The active form of the same source must keep full red in the red column.
    EXPECT_EQ(qRed(active.pixel(1, 1)), 255);
}

// Solid pixels of an icon whose lightness differs by at least this much are different parts
// (a mark on a glass, a line on a paper) that its disabled form must keep apart.
constexpr int DISTINCT_LIGHTNESS = 40;
// How far apart their greys must stay to be told apart at a glance.
constexpr int DISTINCT_GREYS = 12;

// In each look, take the darkest and the lightest fully opaque pixel of the enabled icon by qGray.
// If they differ by at least DISTINCT_LIGHTNESS, their disabled greys must be at least
// DISTINCT_GREYS apart. For example, lightness 60 and 200 must end at least 12 greys apart. Icons
// with a smaller spread are skipped.
TEST_F(ThemeUtilsTest, DisabledIconsKeepTheirMarksApartInBothLooks) {
    for (const Theme theme : {Theme::Light, Theme::Dark}) {
        ThemeUtils::setTheme(theme);
        SCOPED_TRACE(QIcon::themeName().toStdString());
        for (const QString& name : ICON_NAMES) {
            SCOPED_TRACE(name.toStdString());
            const QIcon icon = QIcon::fromTheme(name);
            // Through the application's style, as a disabled tool button draws it.
            const QImage normal =
                icon.pixmap(24, 24, QIcon::Normal).toImage().convertToFormat(QImage::Format_ARGB32);
            const QImage disabled =
                icon.pixmap(24, 24, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(normal.size(), disabled.size());
            // The lightest and the darkest solid pixel of the enabled icon.
            QPoint darkest, lightest;
            // Starting values beyond the 0 to 255 range: if high is still -1 afterwards, the icon
            // has no opaque pixel and the assert stops this case.
            int low = 256, high = -1;
            for (int y = 0; y < normal.height(); ++y)
                for (int x = 0; x < normal.width(); ++x) {
                    const QRgb p = normal.pixel(x, y);
                    if (qAlpha(p) != 255)
                        continue;
                    // The strict comparisons keep the first pixel, in row order, among pixels of
                    // equal grey.
                    if (qGray(p) < low)
                        low = qGray(p), darkest = QPoint(x, y);
                    if (qGray(p) > high)
                        high = qGray(p), lightest = QPoint(x, y);
                }
            ASSERT_GE(high, 0);
            if (high - low < DISTINCT_LIGHTNESS)
                continue;
            const int darkGrey = qGray(disabled.pixel(darkest));
            const int lightGrey = qGray(disabled.pixel(lightest));
            EXPECT_GE(lightGrey - darkGrey, DISTINCT_GREYS)
                << "lightness " << low << " and " << high << " became greys " << darkGrey << " and "
                << lightGrey;
        }
    }
}

// At 48 pixels, enabled pixels within 8 per channel of the accent count as mark and those near the
// icon's ground count as ground. The accent is tested first, so a pixel near both counts as mark.
// More than four pixels of each are required, so the check always has pixels to compare. The
// darkest disabled mark grey must then sit at least DISTINCT_GREYS above the brightest disabled
// ground grey.
TEST_F(ThemeUtilsTest, DarkDisabledZoomIconsKeepTheirMarksApartFromTheGlass) {
    ThemeUtils::setTheme(Theme::Dark);
    // The dark look's colours: the magnifier's glass, its accent marks ("+", "-", "1:1") and the
    // fit icon's inner square around its soft fill.
    const QColor glass("#4a4f54"), accent("#5aaaf2"), soft("#2f4a66");
    const std::pair<const char*, QColor> cases[] = {
        {"zoom-in", glass}, {"zoom-out", glass}, {"zoom-original", glass}, {"zoom-fit-best", soft}};
    auto near = [](QRgb p, const QColor& c) {
        return qAlpha(p) == 255 && std::abs(qRed(p) - c.red()) <= 8 && std::abs(qGreen(p) - c.green()) <= 8 &&
               std::abs(qBlue(p) - c.blue()) <= 8;
    };
    for (const auto& [name, ground] : cases) {
        SCOPED_TRACE(name);
        const QIcon icon = QIcon::fromTheme(name);
        const QImage normal =
            icon.pixmap(48, 48, QIcon::Normal).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage disabled =
            icon.pixmap(48, 48, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
        // Where the enabled icon shows the mark and where its ground, the disabled greys.
        int markPixels = 0, groundPixels = 0, markBrightest = 0, groundBrightest = 0;
        int markDarkest = 255;
        for (int y = 0; y < normal.height(); ++y)
            for (int x = 0; x < normal.width(); ++x) {
                const QRgb p = normal.pixel(x, y);
                const int grey = qGray(disabled.pixel(x, y));
                if (near(p, accent)) {
                    ++markPixels;
                    markDarkest = std::min(markDarkest, grey);
                    markBrightest = std::max(markBrightest, grey);
                } else if (near(p, ground)) {
                    ++groundPixels;
                    groundBrightest = std::max(groundBrightest, grey);
                }
            }
        ASSERT_GT(markPixels, 4);
        ASSERT_GT(groundPixels, 4);
        // Every pixel of the mark is lighter than every pixel of the ground it stands on.
        EXPECT_GE(markDarkest, groundBrightest + DISTINCT_GREYS);
    }
}

// A null widget must simply be ignored. After a switch, a line edit nested two levels deep in a
// shown window must carry the dark base colour and be polished.
TEST_F(ThemeUtilsTest, UpdateStyleReachesEveryDescendantAndIgnoresNull) {
    ThemeUtils::updateStyle(nullptr);
    QWidget top;
    auto* middle = new QWidget(&top);
    auto* leaf = new QLineEdit(middle);
    top.show();
    ThemeUtils::setTheme(Theme::Dark);
    EXPECT_EQ(leaf->palette().color(QPalette::Base), QColor("#2a2a2a"));
    EXPECT_TRUE(leaf->testAttribute(Qt::WA_WState_Polished));
}

// A window of the common widgets in one look, with the theme's icons, for a person to judge.
QImage sampleWindow(Theme theme) {
    ThemeUtils::setTheme(theme);
    QMainWindow window;
    window.setWindowTitle("Tavrimond");
    auto* menu = window.menuBar()->addMenu("&File");
    menu->addAction(QIcon::fromTheme("document-new"), "New project");
    auto* bar = window.addToolBar("File");
    bar->setIconSize(QSize(24, 24));
    for (const char* name : {"document-new", "document-open", "document-save", "document-save-as"})
        bar->addAction(QIcon::fromTheme(name), name);
    bar->addSeparator();
    for (const char* name : {"load-images", "add-images", "cogs", "load-interlaced-image", "eye",
                             "mechanical-pitch-test", "optical-pitch-test", "grid", "depth-of-field",
                             "stereo-base", "cog", "help-about"})
        bar->addAction(QIcon::fromTheme(name), name);
    auto* disabled = bar->addAction(QIcon::fromTheme("zoom-in"), "disabled");
    disabled->setEnabled(false);

    auto* central = new QWidget;
    auto* layout = new QGridLayout(central);
    auto* tabs = new QTabWidget;
    tabs->addTab(new QWidget, "Image");
    tabs->addTab(new QWidget, "Simulation");
    tabs->addTab(new QWidget, "Video");
    layout->addWidget(tabs, 0, 0, 1, 3);

    auto* print = new QGroupBox("Print");
    auto* form = new QGridLayout(print);
    form->addWidget(new QLabel("Optical pitch"), 0, 0);
    form->addWidget(new QLineEdit("40.06"), 0, 1);
    form->addWidget(new QLabel("Read-only"), 1, 0);
    auto* readOnly = new QLineEdit("2400");
    readOnly->setReadOnly(true);
    form->addWidget(readOnly, 1, 1);
    form->addWidget(new QLabel("Disabled"), 2, 0);
    auto* off = new QLineEdit("12.5");
    off->setEnabled(false);
    form->addWidget(off, 2, 1);
    auto* combo = new QComboBox;
    combo->addItems({"Vertical", "Horizontal"});
    form->addWidget(new QLabel("Lens orientation"), 3, 0);
    form->addWidget(combo, 3, 1);
    auto* offCombo = new QComboBox;
    offCombo->addItem("inch");
    offCombo->setEnabled(false);
    form->addWidget(offCombo, 4, 1);
    auto* spin = new QSpinBox;
    spin->setValue(3);
    form->addWidget(new QLabel("Columns"), 5, 0);
    form->addWidget(spin, 5, 1);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    form->addWidget(line, 6, 0, 1, 2);
    auto* check = new QCheckBox("Auto blend");
    check->setChecked(true);
    form->addWidget(check, 7, 0, 1, 2);
    form->addWidget(new QRadioButton("Margins inside"), 8, 0, 1, 2);
    layout->addWidget(print, 1, 0);

    auto* right = new QVBoxLayout;
    auto* info = new QLabel("Interlaced image: 2400 x 3600 pixels");
    info->setObjectName("ImageInfoField");
    right->addWidget(info);
    auto* image = new QLabel;
    image->setObjectName("ImageWidget");
    image->setMinimumSize(220, 120);
    image->setAlignment(Qt::AlignCenter);
    image->setPixmap(QIcon::fromTheme("image-x-generic").pixmap(64, 64));
    right->addWidget(image);
    auto* progress = new QProgressBar;
    progress->setValue(40);
    progress->setFormat("Interlacing sequence 2 of 4");
    right->addWidget(progress);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setValue(30);
    right->addWidget(slider);
    auto* buttons = new QHBoxLayout;
    auto* interlace = new QPushButton(QIcon::fromTheme("cogs"), "Interlace...");
    buttons->addWidget(interlace);
    auto* cancel = new QPushButton(QApplication::style()->standardIcon(QStyle::SP_DialogCancelButton), "Cancel");
    buttons->addWidget(cancel);
    auto* offButton = new QPushButton(QIcon::fromTheme("simulate"), "Simulate");
    offButton->setEnabled(false);
    buttons->addWidget(offButton);
    right->addLayout(buttons);
    layout->addLayout(right, 1, 1, 1, 2);

    // All icons, for a look at the whole set in this theme.
    auto* sheet = new QWidget;
    auto* grid = new QGridLayout(sheet);
    grid->setSpacing(6);
    // Row-major placement at 24 icons to a row; for example, icon 30 goes to row 1, column 6.
    for (int i = 0; i < ICON_NAMES.size(); ++i) {
        auto* label = new QLabel;
        label->setPixmap(QIcon::fromTheme(ICON_NAMES[i]).pixmap(24, 24));
        label->setToolTip(ICON_NAMES[i]);
        grid->addWidget(label, i / 24, i % 24);
    }
    layout->addWidget(sheet, 2, 0, 1, 3);
    window.setCentralWidget(central);
    window.statusBar()->showMessage("Ready");
    window.resize(900, 560);
    window.show();
    // Events are processed before the grab so that layout and polishing are done. The grabbed
    // image outlives the window, which is destroyed on return.
    QApplication::processEvents();
    return window.grab().toImage();
}

// The light window is built first and the dark one second; TearDown brings the light look back
// afterwards. The dark window's most frequent opaque colour must be the dark window colour, and
// the light window's must not be.
TEST_F(ThemeUtilsTest, SampleWindowsOfBothLooksAreWrittenForInspection) {
    const QImage light = sampleWindow(Theme::Light);
    const QImage dark = sampleWindow(Theme::Dark);
    ASSERT_TRUE(light.save(QDir(screenshotFolder()).filePath("theme-light.png")));
    ASSERT_TRUE(dark.save(QDir(screenshotFolder()).filePath("theme-dark.png")));
    // The dark window is mostly the dark window colour, the light one is not.
    EXPECT_EQ(opaqueColour(dark), QColor("#353535"));
    EXPECT_NE(opaqueColour(light), QColor("#353535"));
}

} // namespace
} // namespace tavrimond
