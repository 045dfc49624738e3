// The one place where the program asks the user for files and folders: non-native modal
// dialogs that remember their folder in the settings file and never overwrite silently.
#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>
#include <functional>

namespace tavrimond {

namespace FileUtils {

// Called with the fully set-up dialog right before it is shown; may change anything on it.
using DialogCustomization = std::function<void(QFileDialog*)>;

// Save dialog that leaves the overwrite question to getSaveFile and makes the extension of
// the filter the user picks the default suffix.
class SaveCancelDialog : public QFileDialog {
    Q_OBJECT
public:
    SaveCancelDialog(QWidget* parent, const QString& caption, const QString& directory, const QString& filter);
    ~SaveCancelDialog() override;
};

// Asks for a file to write. The name gets one of the filter's extensions (the selected
// filter's one is appended when it has none), an existing file is replaced only after the
// user agreed, and the folder is remembered under folderKey. Empty when cancelled.
QString getSaveFile(QWidget* parent, const QString& title, const QString& settingsFile, const QString& folderKey,
                    const QString& filter, const QString& defaultFileName, DialogCustomization customization = {});

// Multi-file open dialog whose answer is the names in its file-name field, in their order (the
// dialog writes the names picked in its list there too). Qt's own answer is the rows selected in
// the list when there are any, else the typed names, and typed names select rows only once the
// list, filled from a thread of its own, holds them: the same typed names gave a different
// answer from run to run. Entries that are not regular files (a link to a device, a pipe) are
// listed too, so that whoever asked can name them instead of their vanishing from the list.
class OpenFilesDialog : public QFileDialog {
    Q_OBJECT
public:
    OpenFilesDialog(QWidget* parent, const QString& caption, const QString& directory, const QString& filter);
    ~OpenFilesDialog() override;

    // One folder alone is opened, as the dialog does with a folder's name; any other answer
    // closes the dialog with those names. A field left empty gives the selected files.
    void accept() override;
    // The names of the accepted answer, absolute, in the field's order.
    QStringList chosenFiles() const { return chosen; }

    // The names in a file-name field: the whole text, or every name between double quotes when
    // it has any; relative names lie in folder, and "~" stands for the home folder.
    static QStringList namesInField(const QString& text, const QString& folder);

private:
    QStringList chosen;
};

// Asks for one existing file, starting in and remembering the folder under folderKey.
QString getOpenFile(QWidget* parent, const QString& title, const QString& settingsFile, const QString& folderKey,
                    const QString& filter, DialogCustomization customization = {});

// Asks for several files (OpenFilesDialog), in the order the dialog shows them; files without
// one of the filter's extensions are dropped. The files are not checked otherwise: a name may
// be gone by now, or not a regular file.
QStringList getOpenFiles(QWidget* parent, const QString& title, const QString& settingsFile,
                         const QString& folderKey, const QString& filter, DialogCustomization customization = {});

// Asks for a folder, starting in startFolder; nothing is remembered.
QString getOpenFolder(QWidget* parent, const QString& title, const QString& startFolder,
                      DialogCustomization customization = {});

// Strips a folder dialog down to its folder view and buttons; a non-empty acceptLabel names
// the accept button. The additional customization, if any, runs last.
DialogCustomization createCleanFolderDialogCustomization(const QString& acceptLabel,
                                                         DialogCustomization additional = {});

// The extensions named in a name filter ("Images (*.jpg *.png)" gives jpg, png), in order.
QStringList extractExtensions(const QString& filter);

// The one extension rule of the dialogs: the file name ends with "." and one of the
// extensions, ignoring case ("photo.PNG" has png, "photopng" has not).
bool hasExtension(const QString& path, const QStringList& extensions);

} // namespace FileUtils

} // namespace tavrimond
