// File and folder dialogs with a remembered folder, suffix completion and overwrite question.
#include "common/gui/FileUtils.h"

#include "common/SessionSettings.h"
#include "common/gui/FileIconProvider.h"
#include "common/gui/SimpleMessageBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTreeView>

namespace tavrimond {

namespace {

// Falls back to the home folder when nothing is stored under the key or when the stored folder no
// longer exists, for example because it was deleted after the last run.
QString startFolder(const SessionSettings& settings, const QString& key) {
    const QString stored = settings.value(key).toString();
    if (!stored.isEmpty() && QFileInfo::exists(stored))
        return stored;
    return QDir::homePath();
}

// Stores only the folder part of the chosen file: "/data/shots/a.png" is stored as "/data/shots".
void rememberFolder(SessionSettings& settings, const QString& key, const QString& file) {
    settings.setValue(key, QFileInfo(file).dir().path());
}

// The dialog keeps only a pointer to the icon provider, so the provider must outlive the dialog.
// The customization runs last so that it can override any of the settings made here.
void prepare(QFileDialog& dialog, FileIconProvider& icons, const FileUtils::DialogCustomization& customization) {
    dialog.setIconProvider(&icons);
    // Qt's default size leaves the size, type and date columns of the detail view cut short
    // ("22....KiB", "PN...ge"): give the dialog room and those columns the width of their text.
    dialog.resize(dialog.sizeHint().expandedTo(QSize(860, 480)));
    // "treeView" is the object name of the detail view inside Qt's non-native dialog; when no such
    // child exists, the columns are left alone. Column 0, the name, keeps its own resize mode.
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        for (int column = 1; column < details->header()->count(); ++column)
            details->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    if (customization)
        customization(&dialog);
}

// Example: path "/tmp/photo" with extensions {jpg, png} and suffix "png" gives "/tmp/photo.png".
// "/tmp/photo.JPG" is returned unchanged because the check ignores case. "/tmp/photo.txt" gives
// "/tmp/photo.txt.png".
QString completeSuffix(const QString& path, const QStringList& extensions, QString suffix) {
    // A filter without extensions asks for none: the typed name is kept as it is.
    if (extensions.isEmpty() || FileUtils::hasExtension(path, extensions))
        return path;
    // With no suffix from the dialog, the filter's first extension is used.
    if (suffix.isEmpty())
        suffix = extensions.first();
    return path + QLatin1Char('.') + suffix;
}

} // namespace

// The regex is compiled once and reused. Every "*.ext" in the whole filter string counts, across
// all of its parts. "Images (*.jpg *.png)" gives [jpg, png], and "All files (*)" gives an empty
// list.
QStringList FileUtils::extractExtensions(const QString& filter) {
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    QStringList extensions;
    for (const QRegularExpressionMatch& match : pattern.globalMatch(filter))
        extensions << match.captured(1);
    return extensions;
}

// Only the file name is compared, so a dot in a folder name cannot count as an extension. An empty
// extension list never matches.
bool FileUtils::hasExtension(const QString& path, const QStringList& extensions) {
    const QString name = QFileInfo(path).fileName();
    return std::any_of(extensions.begin(), extensions.end(), [&](const QString& extension) {
        return name.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive);
    });
}

FileUtils::SaveCancelDialog::SaveCancelDialog(QWidget* parent, const QString& caption, const QString& directory,
                                              const QString& filter)
    : QFileDialog(parent, caption, directory, filter) {
    // Qt's own overwrite question is turned off because getSaveFile asks after completing the
    // suffix, on the final name.
    setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    // A picked filter that has no extensions keeps the previous default suffix.
    connect(this, &QFileDialog::filterSelected, this, [this](const QString& selected) {
        const QStringList extensions = extractExtensions(selected);
        if (!extensions.isEmpty())
            setDefaultSuffix(extensions.first());
    });
}

FileUtils::SaveCancelDialog::~SaveCancelDialog() = default;

FileUtils::OpenFilesDialog::OpenFilesDialog(QWidget* parent, const QString& caption, const QString& directory,
                                            const QString& filter)
    : QFileDialog(parent, caption, directory, filter) {
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFiles);
    // System is added to the flags the dialog already has, not put in their place, so the usual
    // entries stay listed.
    setFilter(this->filter() | QDir::System);
}

FileUtils::OpenFilesDialog::~OpenFilesDialog() = default;

// Example: the text "\"a.png\" \"b.png\"" splits at the quotes into ["", "a.png", " ", "b.png",
// ""], and the odd pieces a.png and b.png are the names. Text without quotes is one name, spaces
// included. Whitespace alone gives no names.
QStringList FileUtils::OpenFilesDialog::namesInField(const QString& text, const QString& folder) {
    QStringList names;
    if (!text.contains(QLatin1Char('"'))) {
        if (!text.trimmed().isEmpty())
            names << text;
    } else {
        // "a.png" "b.png": the names are the odd pieces between the quotes.
        const QStringList pieces = text.split(QLatin1Char('"'));
        // Even pieces are the text outside the quotes, such as separating spaces. An empty pair of
        // quotes yields an empty odd piece, which is skipped.
        for (qsizetype i = 1; i < pieces.size(); i += 2) {
            if (!pieces[i].isEmpty())
                names << pieces[i];
        }
    }
    const QDir base(folder);
    for (QString& name : names) {
        // Only "~" and "~/…" are expanded. A name such as "~user" stays relative and lands in
        // folder.
        if (name == QLatin1String("~") || name.startsWith(QLatin1String("~/")))
            name = QDir::homePath() + name.mid(1);
        // absoluteFilePath leaves absolute names as they are. cleanPath then removes "." and "..":
        // folder "/data" with "../x.png" gives "/x.png".
        name = QDir::cleanPath(base.absoluteFilePath(name));
    }
    return names;
}

namespace {
// Strips the folders so that the field's names can be compared with the full paths of the
// selection.
QStringList fileNames(const QStringList& paths) {
    QStringList names;
    for (const QString& path : paths)
        names << QFileInfo(path).fileName();
    return names;
}
} // namespace

void FileUtils::OpenFilesDialog::accept() {
    // "fileNameEdit" is the name field of Qt's non-native dialog. Without it, names stay empty and
    // the selection is the answer.
    auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QStringList names = field ? namesInField(field->text(), directory().absolutePath()) : QStringList();
    // Picked in the list, the field holds the picked names without their folder: the selection
    // has the whole paths. Typed names that only partly selected rows are taken as typed.
    QStringList selected = selectedFiles();
    // As in the field, folders picked along with files are left out of the selection.
    QStringList pickedFiles;
    for (const QString& path : selected)
        if (!QFileInfo(path).isDir())
            pickedFiles << path;
    // When only folders are selected, they are kept, so that a single selected folder can still be
    // entered below.
    if (!pickedFiles.isEmpty())
        selected = pickedFiles;
    // The comparison runs in order. With the field holding "a.png" "b.png" and the selection
    // /d/a.png, /d/b.png, the selection is taken. A typed "c.png" against a selected a.png keeps
    // the typed name.
    if (names.isEmpty() || (!selected.isEmpty() && fileNames(selected) == fileNames(names)))
        names = selected;
    // With nothing to answer, the dialog simply stays open.
    if (names.isEmpty())
        return;
    // The dialog moves into the folder and stays open. Clearing the field keeps the folder name
    // from being taken as the next answer.
    if (names.size() == 1 && QFileInfo(names.first()).isDir()) {
        setDirectory(names.first());
        if (field)
            field->clear();
        return;
    }
    // Read through chosenFiles after exec returns.
    chosen = names;
    // QFileDialog::accept would check its own answer again, the selected rows.
    QDialog::accept();
}

QString FileUtils::getSaveFile(QWidget* parent, const QString& title, const QString& settingsFile,
                               const QString& folderKey, const QString& filter, const QString& defaultFileName,
                               DialogCustomization customization) {
    // A fresh settings object on each call reads the folder as currently stored.
    SessionSettings settings(settingsFile);
    // Declared before the dialog so that it outlives it: the dialog's file model asks it for
    // icons from its own thread until the dialog is gone.
    FileIconProvider icons;
    SaveCancelDialog dialog(parent, title, startFolder(settings, folderKey), filter);
    // Only pre-fills the name field; completeSuffix still applies on accept.
    dialog.selectFile(defaultFileName);
    const QStringList extensions = extractExtensions(filter);
    if (!extensions.isEmpty())
        dialog.setDefaultSuffix(extensions.first());
    // The option is set again after prepare, so a customization cannot turn Qt's own overwrite
    // question back on.
    prepare(dialog, icons, customization);
    // The question below is the only one, so that the name the user agrees to replace is
    // exactly the name returned.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);

    // Answering No to the question reopens the same dialog, which keeps the folder and name the
    // user typed.
    for (;;) {
        if (dialog.exec() != QDialog::Accepted)
            return {};
        const QStringList selected = dialog.selectedFiles();
        if (selected.isEmpty() || selected.first().isEmpty())
            return {};
        // The dialog's default suffix follows the last filter picked (see SaveCancelDialog), so
        // the appended extension matches the filter currently shown.
        const QString path = completeSuffix(selected.first(), extensions, dialog.defaultSuffix());
        if (QFileInfo::exists(path)) {
            const QString text = QCoreApplication::translate("FileUtils",
                                                             "The file \"%1\" already exists.\n"
                                                             "Do you want to replace it?")
                                     .arg(QFileInfo(path).fileName());
            const auto answer = SimpleMessageBox::question(parent, QCoreApplication::translate("FileUtils", "Confirm Save"),
                                                           text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
            if (answer != QMessageBox::Yes)
                continue;
        }
        // The folder is remembered only for a name that was actually returned, not for cancelled
        // or refused ones.
        rememberFolder(settings, folderKey, path);
        return path;
    }
}

QString FileUtils::getOpenFile(QWidget* parent, const QString& title, const QString& settingsFile,
                               const QString& folderKey, const QString& filter, DialogCustomization customization) {
    SessionSettings settings(settingsFile);
    FileIconProvider icons; // outlives the dialog, see getSaveFile
    QFileDialog dialog(parent, title, startFolder(settings, folderKey), filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFile accepts a single file that must already exist.
    dialog.setFileMode(QFileDialog::ExistingFile);
    prepare(dialog, icons, customization);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList selected = dialog.selectedFiles();
    if (selected.isEmpty() || selected.first().isEmpty())
        return {};
    rememberFolder(settings, folderKey, selected.first());
    return selected.first();
}

QStringList FileUtils::getOpenFiles(QWidget* parent, const QString& title, const QString& settingsFile,
                                    const QString& folderKey, const QString& filter,
                                    DialogCustomization customization) {
    SessionSettings settings(settingsFile);
    FileIconProvider icons; // outlives the dialog, see getSaveFile
    OpenFilesDialog dialog(parent, title, startFolder(settings, folderKey), filter);
    prepare(dialog, icons, customization);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // chosenFiles is the field-based answer from OpenFilesDialog::accept, not Qt's selectedFiles.
    const QStringList selected = dialog.chosenFiles();
    // The folder of the first chosen file is the one remembered.
    if (!selected.isEmpty())
        rememberFolder(settings, folderKey, selected.first());
    const QStringList extensions = extractExtensions(filter);
    QStringList kept;
    // Example: filter "Images (*.png)" with a.png and b.txt chosen keeps only a.png, in the chosen
    // order.
    for (const QString& file : selected) {
        if (hasExtension(file, extensions))
            kept << file;
    }
    return kept;
}

QString FileUtils::getOpenFolder(QWidget* parent, const QString& title, const QString& startFolder,
                                 DialogCustomization customization) {
    FileIconProvider icons; // outlives the dialog, see getSaveFile
    QFileDialog dialog(parent, title, startFolder);
    dialog.setFileMode(QFileDialog::Directory);
    // DontResolveSymlinks returns a linked folder under its link path rather than its target.
    dialog.setOptions(QFileDialog::DontResolveSymlinks | QFileDialog::DontUseNativeDialog |
                      QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    prepare(dialog, icons, customization);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList selected = dialog.selectedFiles();
    return selected.isEmpty() ? QString() : selected.first();
}

FileUtils::DialogCustomization FileUtils::createCleanFolderDialogCustomization(const QString& acceptLabel,
                                                                               DialogCustomization additional) {
    // acceptLabel and additional are captured by value because the function runs after this call
    // has returned.
    return [acceptLabel, additional](QFileDialog* dialog) {
        // Hides every line edit, including the name field of the non-native dialog.
        for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
            edit->hide();
        // Matching is by substring and ignores case, so a label such as "Files of type:" is hidden
        // through "file" and "type".
        static const QStringList captionWords{"directory", "folder", "file", "type"};
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            const QString text = label->text();
            if (std::any_of(captionWords.begin(), captionWords.end(),
                            [&](const QString& word) { return text.contains(word, Qt::CaseInsensitive); }))
                label->hide();
        }
        const QList<QComboBox*> combos = dialog->findChildren<QComboBox*>();
        // Index 0, the first combo box found, stays visible; all the others are hidden.
        for (qsizetype i = 1; i < combos.size(); ++i)
            combos[i]->hide();
        for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
            box->setOrientation(Qt::Horizontal);
        // An empty label keeps the dialog's default accept text.
        if (!acceptLabel.isEmpty())
            dialog->setLabelText(QFileDialog::Accept, acceptLabel);
        if (additional)
            additional(dialog);
    };
}

} // namespace tavrimond
