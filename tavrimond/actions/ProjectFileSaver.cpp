// Project file writing shared by "Save project" and "Save project as...".
#include "tavrimond/actions/ProjectFileSaver.h"

#include "common/Config.h"
#include "common/SessionProperties.h"
#include "common/gui/FileUtils.h"
#include "common/gui/SimpleMessageBox.h"
#include "data/DataSerializer.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>

namespace tavrimond {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("ProjectFileSaver", text);
}

} // namespace

QString ProjectFileSaver::projectFileName(const QString& path) {
    if (path.endsWith(EXTENSION, Qt::CaseInsensitive))
        return path;
    return path + EXTENSION;
}

QString ProjectFileSaver::askFileName(QWidget* parent) {
    return FileUtils::getSaveFile(parent, tr("Save project"), Config::getSettingsFile(),
                                  SessionProperties::Files::LAST_OPEN_DIR, tr("Tavrimond project (*.tavrimond)"),
                                  QString());
}

QString ProjectFileSaver::save(ProjectData& project, const QString& path, const QString& confirmed,
                               QWidget* parent) {
    const QString target = projectFileName(path);
    // A name the user never saw in a dialog (a project opened from "views.xml" is saved as
    // "views.xml.tavrimond") must not silently replace a file of that name.
    if (target != confirmed && QFileInfo::exists(target)) {
        const QString question = QCoreApplication::translate("FileUtils",
                                                             "The file \"%1\" already exists.\n"
                                                             "Do you want to replace it?")
                                     .arg(QFileInfo(target).fileName());
        const auto answer =
            SimpleMessageBox::question(parent, QCoreApplication::translate("FileUtils", "Confirm Save"), question,
                                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return {};
    }
    const auto written = DataSerializer::writeProject(project, target);
    if (!written) {
        qWarning() << written.error();
        // The reason (a missing folder, no permission, a full disk) tells the user what to change;
        // it follows the fixed first line, as when a project cannot be loaded.
        SimpleMessageBox::critical(parent, tr("Error"), tr("Error saving project!") + "\n\n" + written.error(),
                                   QMessageBox::Ok, QMessageBox::Ok);
        return {};
    }
    project.setFileName(target);
    project.setSaved(true);
    return target;
}

} // namespace tavrimond
