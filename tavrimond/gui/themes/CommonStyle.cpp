// Fusion with theme icons for the standard pixmaps.
#include "tavrimond/gui/themes/CommonStyle.h"

#include <QHash>
#include <QIcon>
#include <QStyleFactory>

namespace tavrimond {

// QProxyStyle owns the Fusion style it wraps. Every call not overridden in this class or its
// subclasses goes to Fusion.
CommonStyle::CommonStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QString CommonStyle::themeIconName(StandardPixmap standardIcon) {
    // The table is built once, on the first call. It is keyed by int so the StandardPixmap values
    // convert directly. Several entries share a name: SP_FileDialogToParent and SP_ArrowUp both
    // map to "go-up", and SP_ArrowLeft and SP_ArrowBack both map to "go-previous".
    static const QHash<int, QString> names{
        {SP_MessageBoxInformation, QStringLiteral("dialog-information")},
        {SP_MessageBoxWarning, QStringLiteral("dialog-warning")},
        {SP_MessageBoxCritical, QStringLiteral("dialog-error")},
        {SP_MessageBoxQuestion, QStringLiteral("dialog-question")},
        {SP_DesktopIcon, QStringLiteral("user-desktop")},
        {SP_TrashIcon, QStringLiteral("edit-delete")},
        {SP_ComputerIcon, QStringLiteral("computer")},
        {SP_DriveFDIcon, QStringLiteral("media-floppy")},
        {SP_DriveHDIcon, QStringLiteral("drive-harddisk")},
        {SP_FileIcon, QStringLiteral("document")},
        {SP_ToolBarHorizontalExtensionButton, QStringLiteral("menu-expand")},
        {SP_ToolBarVerticalExtensionButton, QStringLiteral("menu-collapse")},
        {SP_FileDialogToParent, QStringLiteral("go-up")},
        {SP_FileDialogNewFolder, QStringLiteral("folder-new")},
        {SP_FileDialogDetailedView, QStringLiteral("file-dialog-detailed-view")},
        {SP_FileDialogListView, QStringLiteral("file-dialog-list-view")},
        {SP_DirIcon, QStringLiteral("folder")},
        {SP_DialogOkButton, QStringLiteral("dialog-ok")},
        {SP_DialogCancelButton, QStringLiteral("dialog-cancel")},
        {SP_DialogOpenButton, QStringLiteral("document-open")},
        {SP_DialogSaveButton, QStringLiteral("document-save")},
        {SP_DialogCloseButton, QStringLiteral("dialog-close")},
        {SP_DialogApplyButton, QStringLiteral("dialog-apply")},
        // A reset button that showed the save icon would promise the opposite of what it does.
        {SP_DialogResetButton, QStringLiteral("dialog-reset")},
        {SP_DialogYesButton, QStringLiteral("dialog-yes")},
        {SP_DialogNoButton, QStringLiteral("dialog-no")},
        {SP_ArrowUp, QStringLiteral("go-up")},
        {SP_ArrowDown, QStringLiteral("go-down")},
        {SP_ArrowLeft, QStringLiteral("go-previous")},
        {SP_ArrowRight, QStringLiteral("go-next")},
        {SP_ArrowBack, QStringLiteral("go-previous")},
        {SP_ArrowForward, QStringLiteral("go-next")},
        {SP_DirHomeIcon, QStringLiteral("user-home")},
    };
    // value() returns an empty string for any pixmap missing from the table, for example
    // SP_TitleBarCloseButton. standardIcon takes that empty string as the sign to leave the icon
    // to Fusion.
    return names.value(standardIcon);
}

QIcon CommonStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                const QWidget* widget) const {
    const QString name = themeIconName(standardIcon);
    if (name.isEmpty())
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    // A listed name is looked up only in the current icon theme, so what appears depends on that
    // theme providing the name. ThemeUtils::setTheme switches the theme together with the style.
    return QIcon::fromTheme(name);
}

} // namespace tavrimond
