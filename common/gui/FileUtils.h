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

// Asks for one existing file, starting in and remembering the folder under folderKey.
QString getOpenFile(QWidget* parent, const QString& title, const QString& settingsFile, const QString& folderKey,
                    const QString& filter, DialogCustomization customization = {});

// Asks for several existing files; files without one of the filter's extensions are dropped.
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
