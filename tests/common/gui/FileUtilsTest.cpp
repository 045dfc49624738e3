// File dialogs driven through their widgets: suffix completion, the overwrite question,
// the remembered folder, filtering of multiple selections and the clean folder dialog.
#include "ModalDriver.h"
#include "QtPrinters.h"

#include "common/SessionSettings.h"
#include "common/gui/FileIconProvider.h"
#include "common/gui/FileUtils.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

// Settings key under which the dialogs keep their last folder. Each test writes it to its own
// settings file inside the temporary root.
const QString KEY = "lastOpenDir";

// Fails softly with a non-fatal EXPECT and returns null when another kind of window is active, so
// the calling step can close that window instead of hanging.
QFileDialog* fileDialog(QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    EXPECT_NE(dialog, nullptr) << "expected a file dialog, got " << modal->metaObject()->className();
    return dialog;
}

// Found by object name, so it depends on the widget dialog's internal names. It returns null if
// the name is absent.
QLineEdit* nameEdit(QFileDialog* dialog) {
    return dialog->findChild<QLineEdit*>("fileNameEdit");
}

// What the accept button does (QFileDialog::accept is protected).
void pressAccept(QFileDialog* dialog) {
    // accept is virtual, so the call through QDialog still runs QFileDialog's own accept handling,
    // just as pressing the button would.
    static_cast<QDialog*>(dialog)->accept();
}

// Types a name (or several quoted names) into the dialog and presses its accept button.
ModalDriver::Step typeAndAccept(const QString& typed) {
    // Captures the text by value because the step runs later, from the driver's timer, after this
    // function has returned.
    return [typed](QWidget* modal) {
        QFileDialog* dialog = fileDialog(modal);
        // Closing an unexpected window lets the blocking call return, so the test fails rather
        // than waits forever.
        if (!dialog)
            return modal->close(), void();
        nameEdit(dialog)->setText(typed);
        pressAccept(dialog);
    };
}

ModalDriver::Step cancelDialog() {
    // reject works on any modal dialog, whether a file dialog or a message box, and acts as
    // Cancel.
    return [](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); };
}

// Checks the question's title and that No is the default button, so Enter would not replace the
// file. When text is given, the question is copied there; the caller's string must outlive the
// step.
ModalDriver::Step answer(QMessageBox::StandardButton button, QString* text = nullptr) {
    return [button, text](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            ADD_FAILURE() << "expected the overwrite question";
            return modal->close(), void();
        }
        EXPECT_EQ(box->windowTitle(), "Confirm Save");
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
        if (text)
            *text = box->text();
        box->button(button)->click();
    };
}

// Every test gets a fresh temporary root holding the settings file and a "work" folder.
// QTemporaryDir deletes them all when the fixture ends.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // ASSERT inside SetUp stops the test before any dialog opens if no temporary folder could
        // be made.
        ASSERT_TRUE(root.isValid());
        settingsFile = root.filePath("settings.ini");
        folder = root.filePath("work");
        QDir().mkpath(folder);
    }

    // Uses a separate SessionSettings object per call, so no settings object is held open across
    // the dialog call.
    void storeFolder(const QString& value) {
        SessionSettings settings(settingsFile);
        settings.setValue(KEY, value);
    }

    QVariant storedFolder() const {
        SessionSettings settings(settingsFile);
        return settings.value(KEY);
    }

    // Creates (or truncates) an empty file in the work folder and returns its full path. The file
    // closes when `file` goes out of scope.
    QString touch(const QString& name) {
        QFile file(QDir(folder).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return file.fileName();
    }

    // The driver must exist before the blocking call, because its timer steps run inside the
    // dialog's own event loop. Afterwards the method checks that every step ran and no extra
    // window appeared.
    QString save(const QString& filter, std::vector<ModalDriver::Step> steps, const QString& defaultName = {},
                 FileUtils::DialogCustomization customization = {}) {
        ModalDriver driver(std::move(steps));
        const QString result =
            FileUtils::getSaveFile(nullptr, "Save", settingsFile, KEY, filter, defaultName, customization);
        EXPECT_EQ(driver.remaining(), 0);
        EXPECT_EQ(driver.unexpectedWindows(), 0);
        return result;
    }

    QTemporaryDir root;
    QString settingsFile;
    QString folder;
};

} // namespace

// Each "*.ext" yields its text up to the next dot or space, in order and with duplicates kept. So
// "*.tar.gz" gives only "tar", and a bare "*" gives nothing.
TEST(FileUtilsExtensionsTest, ExtractsEveryStarDotPatternInOrder) {
    const std::pair<QString, QStringList> cases[] = {
        {"Image (*.png)", {"png"}},
        {"JPEG (*.jpg);;PNG (*.png);;TIFF files (*.tif)", {"jpg", "png", "tif"}},
        {"Images (*.jpg *.jpeg *.png *.tif)", {"jpg", "jpeg", "png", "tif"}},
        {"All files (*)", {}},
        {"Archives (*.tar.gz)", {"tar"}},
        {"Twice (*.png *.png)", {"png", "png"}},
        {"", {}},
    };
    for (const auto& [filter, expected] : cases)
        EXPECT_EQ(FileUtils::extractExtensions(filter), expected) << filter.toStdString();
}

// A match needs a dot directly before the extension at the end of the file name, ignoring case. A
// dotted folder name or an empty list never matches.
TEST(FileUtilsExtensionsTest, ExtensionNeedsTheDotAndIgnoresCase) {
    const QStringList png{"png"};
    EXPECT_TRUE(FileUtils::hasExtension("/a/photo.png", png));
    EXPECT_TRUE(FileUtils::hasExtension("/a/photo.PNG", png));
    EXPECT_FALSE(FileUtils::hasExtension("/a/photopng", png));
    EXPECT_FALSE(FileUtils::hasExtension("/a/photo.png.bak", png));
    EXPECT_FALSE(FileUtils::hasExtension("/a.png/photo", png));
    EXPECT_FALSE(FileUtils::hasExtension("/a/photo.png", {}));
    EXPECT_TRUE(FileUtils::hasExtension("/a/IMG.JPG", {"png", "jpg"}));
}

// The filter's suffix is added only when the name already ends in ".png" in any case. "result.jpg"
// becomes "result.jpg.png" because jpg is not in this filter, and "resultpng" lacks the dot.
TEST_F(FileUtilsTest, SaveCompletesTheSuffixOnlyWhenTheNameLacksIt) {
    const std::pair<QString, QString> cases[] = {
        {"result", "result.png"},
        {"result.PNG", "result.PNG"},
        {"result.jpg", "result.jpg.png"},
        {"resultpng", "resultpng.png"},
    };
    // Storing the work folder makes the dialog open there, so typed relative names resolve to it.
    storeFolder(folder);
    for (const auto& [typed, expected] : cases) {
        const QString path = save("Image (*.png)", {typeAndAccept(typed)});
        EXPECT_EQ(path, QDir(folder).filePath(expected)) << typed.toStdString();
    }
    EXPECT_EQ(storedFolder().toString(), folder);
}

// Choosing the second filter must switch the default suffix from the first filter's "jpg" to
// "png".
TEST_F(FileUtilsTest, DefaultSuffixFollowsTheFilterTheUserPicks) {
    storeFolder(folder);
    const QString filter = "JPEG (*.jpg);;PNG (*.png);;TIFF files (*.tif)";
    QString before;
    EXPECT_EQ(save(filter, {[&](QWidget* modal) {
                  QFileDialog* dialog = fileDialog(modal);
                  before = dialog->defaultSuffix();
                  auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
                  ASSERT_NE(types, nullptr);
                  // What the combo box emits when the user picks its second entry.
                  types->setCurrentIndex(1);
                  // setCurrentIndex alone emits currentIndexChanged but not the activated signals,
                  // so both are emitted here by hand.
                  emit types->activated(1);
                  emit types->textActivated(types->itemText(1));
                  EXPECT_EQ(dialog->defaultSuffix(), "png");
                  // Builds a typing step and runs it at once on the dialog that is already open.
                  typeAndAccept("shot")(modal);
              }}),
              QDir(folder).filePath("shot.png"));
    // `before` is filled inside the step and can only be checked after the dialog has returned.
    EXPECT_EQ(before, "jpg");
    // A name with any of the filter's extensions is kept, whichever filter is selected.
    EXPECT_EQ(save(filter, {typeAndAccept("shot.TIF")}), QDir(folder).filePath("shot.TIF"));
}

// The default name must appear in the name field; accepting it unchanged returns it inside the
// stored folder.
TEST_F(FileUtilsTest, SaveDialogStartsWithTheDefaultName) {
    storeFolder(folder);
    EXPECT_EQ(save("Image (*.png)",
                   {[](QWidget* modal) {
                       EXPECT_EQ(nameEdit(fileDialog(modal))->text(), "chart.png");
                       pressAccept(fileDialog(modal));
                   }},
                   "chart.png"),
              QDir(folder).filePath("chart.png"));
}

// "old" is completed to old.png, which exists, so the question appears. No returns to the dialog,
// accepting again asks again, and Yes returns the existing path. That makes four windows for four
// steps.
TEST_F(FileUtilsTest, ExistingFileIsReplacedOnlyAfterYes) {
    storeFolder(folder);
    const QString existing = touch("old.png");
    QString question;
    const QString path = save("Image (*.png)", {typeAndAccept("old"), answer(QMessageBox::No, &question),
                                                [this](QWidget* modal) {
                                                    // Shown again in the same folder with the
                                                    // name the user typed (Qt may add the suffix).
                                                    EXPECT_TRUE(nameEdit(fileDialog(modal))->text().startsWith("old"));
                                                    EXPECT_EQ(fileDialog(modal)->directory().absolutePath(), folder);
                                                    pressAccept(fileDialog(modal));
                                                },
                                                answer(QMessageBox::Yes)});
    EXPECT_EQ(path, existing);
    // The question quotes only the file name, with its completed suffix, and not the folder.
    EXPECT_EQ(question, "The file \"old.png\" already exists.\nDo you want to replace it?");
}

// A save cancelled after No returns an empty string and leaves the stored folder at "other".
TEST_F(FileUtilsTest, NoThenCancelReturnsNothingAndKeepsTheStoredFolder) {
    const QString other = root.filePath("other");
    QDir().mkpath(other);
    storeFolder(other);
    // Placed in the stored folder so that the typed name collides with it.
    QFile(QDir(other).filePath("old.png")).open(QIODevice::WriteOnly);
    EXPECT_EQ(save("Image (*.png)", {typeAndAccept("old.png"), answer(QMessageBox::No), cancelDialog()}), "");
    EXPECT_EQ(storedFolder().toString(), other);
}

// The existence check uses the name after completion. photo.jpg exists, but photo.jpg.png is what
// would be written, so there is no question until photo.jpg.png exists too.
TEST_F(FileUtilsTest, TheQuestionNamesTheFileThatWillBeWritten) {
    storeFolder(folder);
    touch("photo.jpg"); // exists, but it is not what would be written
    // There is only one step, so a question here would be counted as an unexpected window by save.
    EXPECT_EQ(save("Image (*.png)", {typeAndAccept("photo.jpg")}), QDir(folder).filePath("photo.jpg.png"));

    touch("photo.jpg.png");
    QString question;
    EXPECT_EQ(save("Image (*.png)", {typeAndAccept("photo.jpg"), answer(QMessageBox::Yes, &question)}),
              QDir(folder).filePath("photo.jpg.png"));
    EXPECT_TRUE(question.contains("\"photo.jpg.png\"")) << question.toStdString();
}

// The customization gets the dialog before it is shown. Even if it re-enables Qt's overwrite
// confirmation, the script has a single answer step and save rejects extra windows, so only one
// question may appear.
TEST_F(FileUtilsTest, CustomizationRunsBeforeShowingAndCannotBringBackQtsOwnQuestion) {
    storeFolder(folder);
    touch("old.png");
    bool customized = false;
    auto customization = [&](QFileDialog* dialog) {
        customized = true;
        EXPECT_FALSE(dialog->isVisible());
        dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    };
    EXPECT_EQ(save("Image (*.png)", {typeAndAccept("old"), answer(QMessageBox::Yes)}, {}, customization),
              QDir(folder).filePath("old.png"));
    EXPECT_TRUE(customized);
}

// "*" gives no extensions, so nothing is appended to the typed name.
TEST_F(FileUtilsTest, FilterWithoutExtensionsKeepsTheTypedName) {
    storeFolder(folder);
    EXPECT_EQ(save("All files (*)", {typeAndAccept("notes")}), QDir(folder).filePath("notes"));
}

// The start folder is the stored value when it names an existing folder; otherwise it is home. All
// three dialog functions are checked, and none may change the settings when cancelled.
TEST_F(FileUtilsTest, StartFolderIsTheRememberedOneOrHome) {
    const QString deleted = root.filePath("gone");
    QDir().mkpath(deleted);
    // Created and then removed, so the stored path surely does not exist.
    QDir(deleted).removeRecursively();
    struct Case {
        const char* name;
        std::optional<QString> stored;
        QString expected;
    };
    const Case cases[] = {
        {"unset", std::nullopt, QDir::homePath()},
        {"empty", QString(), QDir::homePath()},
        {"deleted folder", deleted, QDir::homePath()},
        {"existing folder", folder, folder},
    };
    for (const Case& c : cases) {
        // Removes the file so that "unset" does not see the key left by an earlier case.
        QFile::remove(settingsFile);
        if (c.stored)
            storeFolder(*c.stored);
        const QVariant before = storedFolder();
        QString started;
        // The same lambda serves all three dialogs: it records where each started, then cancels.
        auto record = [&](QWidget* modal) {
            started = fileDialog(modal)->directory().absolutePath();
            static_cast<QDialog*>(modal)->reject();
        };
        {
            // One driver covers the three blocking calls in turn, each consuming one step.
            ModalDriver driver({record, record, record});
            EXPECT_EQ(FileUtils::getSaveFile(nullptr, "Save", settingsFile, KEY, "Image (*.png)", {}, {}), "");
            // canonicalPath makes the two paths comparable when they reach the same folder by
            // different routes.
            EXPECT_EQ(QDir(started).canonicalPath(), QDir(c.expected).canonicalPath()) << c.name;
            EXPECT_EQ(FileUtils::getOpenFile(nullptr, "Open", settingsFile, KEY, "Image (*.png)", {}), "");
            EXPECT_EQ(QDir(started).canonicalPath(), QDir(c.expected).canonicalPath()) << c.name;
            EXPECT_EQ(FileUtils::getOpenFiles(nullptr, "Open", settingsFile, KEY, "Image (*.png)", {}),
                      QStringList());
            EXPECT_EQ(QDir(started).canonicalPath(), QDir(c.expected).canonicalPath()) << c.name;
            EXPECT_EQ(driver.remaining(), 0);
        }
        // Cancelling changes nothing in the settings.
        EXPECT_EQ(storedFolder(), before) << c.name;
    }
}

// After opening, the stored folder becomes the folder of the chosen file (work), not the earlier
// root.
TEST_F(FileUtilsTest, OpenFileReturnsTheChosenFileAndRemembersItsFolder) {
    storeFolder(root.path());
    const QString chosen = touch("project.tavrimond");
    ModalDriver driver({[&](QWidget* modal) {
        QFileDialog* dialog = fileDialog(modal);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        nameEdit(dialog)->setText(chosen);
        pressAccept(dialog);
    }});
    EXPECT_EQ(FileUtils::getOpenFile(nullptr, "Load project", settingsFile, KEY, "Tavrimond project (*.tavrimond)", {}),
              chosen);
    EXPECT_EQ(storedFolder().toString(), folder);
}

TEST_F(FileUtilsTest, OpenFilesKeepsOnlyTheFilterExtensionsInSelectionOrder) {
    storeFolder(folder);
    touch("IMG.JPG");
    touch("scan.bmp");
    touch("b.png");
    touch("a.tif");
    ModalDriver driver({typeAndAccept("\"IMG.JPG\" \"scan.bmp\" \"b.png\" \"a.tif\"")});
    const QStringList files =
        FileUtils::getOpenFiles(nullptr, "Select images", settingsFile, KEY, "Images (*.jpg *.jpeg *.png *.tif)", {});
    EXPECT_EQ(files, (QStringList{QDir(folder).filePath("IMG.JPG"), QDir(folder).filePath("b.png"),
                                  QDir(folder).filePath("a.tif")}));
    EXPECT_EQ(storedFolder().toString(), folder);
}

// Quoted names are split out, relative ones are joined to the folder with ".." resolved, and "~"
// becomes home. Order and duplicates are kept and empty quotes are skipped. Unquoted text with
// spaces stays a single name, and blank input gives an empty list.
TEST(OpenFilesDialogTest, TheFieldsNamesInTheirOrderRelativeToTheFolder) {
    struct Case {
        QString text;
        QStringList names;
    };
    const QString home = QDir::homePath();
    const Case cases[] = {
        {"one.png", {"/views/one.png"}},
        {"name with spaces.png", {"/views/name with spaces.png"}},
        {"\"b.png\" \"a.png\" \"b.png\"", {"/views/b.png", "/views/a.png", "/views/b.png"}},
        {"\"/elsewhere/x.jpg\" \"sub/../y.tif\"", {"/elsewhere/x.jpg", "/views/y.tif"}},
        {"~/z.png", {home + "/z.png"}},
        {"\"\" \"c.png\"", {"/views/c.png"}},
        {"", {}},
        {"   ", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileUtils::OpenFilesDialog::namesInField(c.text, "/views"), c.names) << c.text.toStdString();
}

// With no extensions in the filter every selection is dropped, yet the folder of the selection is
// still stored.
TEST_F(FileUtilsTest, OpenFilesWithAFilterWithoutExtensionsKeepsNothingButRemembers) {
    const QString other = root.filePath("other");
    QDir().mkpath(other);
    QFile(QDir(other).filePath("x.png")).open(QIODevice::WriteOnly);
    storeFolder(folder);
    ModalDriver driver({typeAndAccept(QDir(other).filePath("x.png"))});
    EXPECT_EQ(FileUtils::getOpenFiles(nullptr, "Open", settingsFile, KEY, "All files (*)", {}), QStringList());
    EXPECT_EQ(storedFolder().toString(), other);
}

// getOpenFolder starts in the folder it is given rather than the stored one, and the
// customization's additional callback must run.
TEST_F(FileUtilsTest, OpenFolderStartsWhereToldAndReturnsTheChosenFolder) {
    storeFolder(root.path());
    bool additionalRan = false;
    auto customization = FileUtils::createCleanFolderDialogCustomization(
        "Export", [&](QFileDialog*) { additionalRan = true; });
    ModalDriver driver({[&](QWidget* modal) {
        QFileDialog* dialog = fileDialog(modal);
        EXPECT_EQ(QDir(dialog->directory().absolutePath()).canonicalPath(), QDir(folder).canonicalPath());
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        EXPECT_FALSE(dialog->testOption(QFileDialog::ShowDirsOnly));
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontResolveSymlinks));
        EXPECT_TRUE(dialog->testOption(QFileDialog::HideNameFilterDetails));
        pressAccept(dialog);
    }});
    const QString chosen = FileUtils::getOpenFolder(nullptr, "Select export folder", folder, customization);
    EXPECT_EQ(QDir(chosen).canonicalPath(), QDir(folder).canonicalPath());
    EXPECT_TRUE(additionalRan);
    // The folder dialog reads and writes no settings.
    EXPECT_EQ(storedFolder().toString(), root.path());
}

// The customization is applied to a hand-built widget dialog, with and without an additional
// callback. After show, no line edit and no label mentioning file or type may be visible, and only
// the first combo box stays. Every button box must be horizontal with the accept action labelled
// "Export".
TEST_F(FileUtilsTest, CleanFolderCustomizationLeavesTheFolderViewAndButtons) {
    for (bool withAdditional : {false, true}) {
        int additionalCalls = 0;
        FileUtils::DialogCustomization additional;
        if (withAdditional)
            additional = [&](QFileDialog*) { ++additionalCalls; };
        auto customization = FileUtils::createCleanFolderDialogCustomization("Export", additional);
        ASSERT_TRUE(bool(customization));

        QFileDialog dialog(nullptr, "Select export folder", folder);
        // A native dialog has no child widgets to inspect.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::Directory);
        customization(&dialog);
        // Visibility is checked only after show, so it reflects the dialog as the user would see
        // it.
        dialog.show();
        EXPECT_EQ(additionalCalls, withAdditional ? 1 : 0);
        for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
            EXPECT_FALSE(edit->isVisibleTo(&dialog)) << edit->objectName().toStdString();
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            if (label->text().contains("file", Qt::CaseInsensitive) || label->text().contains("type", Qt::CaseInsensitive)) {
                EXPECT_FALSE(label->isVisibleTo(&dialog)) << label->text().toStdString();
            }
        }
        const QList<QComboBox*> combos = dialog.findChildren<QComboBox*>();
        // Expects findChildren to list lookInCombo first; the name check below confirms it.
        ASSERT_GE(combos.size(), 2);
        EXPECT_TRUE(combos[0]->isVisibleTo(&dialog));
        EXPECT_EQ(combos[0]->objectName(), "lookInCombo");
        for (qsizetype i = 1; i < combos.size(); ++i)
            EXPECT_FALSE(combos[i]->isVisibleTo(&dialog));
        for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>()) {
            EXPECT_EQ(box->orientation(), Qt::Horizontal);
            // Uses the Open button's text when the box has one, and otherwise the dialog's Accept
            // label.
            EXPECT_EQ(box->button(QDialogButtonBox::Open) ? box->button(QDialogButtonBox::Open)->text()
                                                          : dialog.labelText(QFileDialog::Accept),
                      "Export");
        }
        dialog.close();
    }
}

// The dialogs list every file of a folder with its type: the type must come from the name, never
// from reading the file (a file whose read blocks would freeze the window for good).
TEST(FileIconProviderTest, FileTypesComeFromTheNameWithoutReadingTheFile) {
    // Each case writes content typical of one format. A name without a suffix must not report that
    // format, while "view.png" must report PNG whatever it contains.
    QTemporaryDir files;
    struct Case {
        const char* name;
        QByteArray content;
        const char* mustNotSay; // what reading the content would report
        const char* mustSay;    // what the name alone reports ("" to skip)
    };
    const Case cases[] = {
        {"notes", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n", "PDF", ""},
        {"capture", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(32, '\0'), "PNG", ""},
        {"view.png", "%PDF-1.4\n", "PDF", "PNG"},
    };
    FileIconProvider provider;
    for (const Case& c : cases) {
        QFile file(files.filePath(c.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        const QString type = provider.type(QFileInfo(file.fileName()));
        EXPECT_FALSE(type.contains(c.mustNotSay, Qt::CaseInsensitive)) << c.name << ": " << type.toStdString();
        if (*c.mustSay)
            EXPECT_TRUE(type.contains(c.mustSay, Qt::CaseInsensitive)) << c.name << ": " << type.toStdString();
    }
    // Folders keep the usual word.
    QDir().mkpath(files.filePath("sub"));
    // A folder must get the same type text as the stock QFileIconProvider gives it.
    EXPECT_EQ(provider.type(QFileInfo(files.filePath("sub"))), QFileIconProvider().type(QFileInfo(files.filePath("sub"))));
}

// Installs a throwaway icon theme and checks that the provider returns theme icons by name, both
// for each IconType and for files by their suffix.
TEST(FileIconProviderTest, IconsComeFromTheThemeByName) {
    // A tiny theme holding one icon of every name the provider asks for.
    QTemporaryDir themes;
    const QString themeDir = themes.filePath("test-style");
    QDir().mkpath(themeDir + "/16");
    QFile index(themeDir + "/index.theme");
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    // Declares a single fixed-size directory, "16", where the icons below are saved.
    index.write("[Icon Theme]\nName=test-style\nDirectories=16\n\n[16]\nSize=16\nType=Fixed\n");
    index.close();
    const QStringList names{"computer", "user-desktop", "edit-delete", "folder-remote", "drive-harddisk",
                            "folder", "document", "application-icon", "image-x-generic"};
    QImage pixel(16, 16, QImage::Format_ARGB32);
    pixel.fill(Qt::red);
    for (const QString& name : names)
        ASSERT_TRUE(pixel.save(themeDir + "/16/" + name + ".png"));
    // The icon theme settings are global to the application, so they are saved here and restored
    // at the end.
    const QStringList oldPaths = QIcon::themeSearchPaths();
    const QString oldTheme = QIcon::themeName();
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setThemeName("test-style");

    FileIconProvider provider;
    const std::pair<QAbstractFileIconProvider::IconType, QString> types[] = {
        {QAbstractFileIconProvider::Computer, "computer"}, {QAbstractFileIconProvider::Desktop, "user-desktop"},
        {QAbstractFileIconProvider::Trashcan, "edit-delete"}, {QAbstractFileIconProvider::Network, "folder-remote"},
        {QAbstractFileIconProvider::Drive, "drive-harddisk"}, {QAbstractFileIconProvider::Folder, "folder"},
        {QAbstractFileIconProvider::File, "document"},
    };
    for (const auto& [type, name] : types)
        EXPECT_EQ(provider.icon(type).name(), name);

    QTemporaryDir files;
    auto make = [&](const QString& name) {
        QFile(files.filePath(name)).open(QIODevice::WriteOnly);
        return QFileInfo(files.filePath(name));
    };
    // Suffixes are matched ignoring case. The project suffix maps to application-icon, jpg and
    // tiff map to image-x-generic, and a compound, missing or non-image last suffix maps to
    // document.
    const std::pair<QString, QString> fileCases[] = {
        {"Project.TAVRIMOND", "application-icon"}, {"photo.JPG", "image-x-generic"},
        {"scan.tiff", "image-x-generic"},           {"archive.tar.gz", "document"},
        {"README", "document"},                      {"view.png.txt", "document"},
    };
    for (const auto& [name, icon] : fileCases)
        EXPECT_EQ(provider.icon(make(name)).name(), icon) << name.toStdString();
    QDir().mkpath(files.filePath("sub.png"));
    // A folder is a folder whatever its name says.
    EXPECT_EQ(provider.icon(QFileInfo(files.filePath("sub.png"))).name(), "folder");
    // A path that does not exist must not get the image icon, even with a .png name.
    EXPECT_NE(provider.icon(QFileInfo(files.filePath("missing.png"))).name(), "image-x-generic");

    QIcon::setThemeName(oldTheme);
    QIcon::setThemeSearchPaths(oldPaths);
}
