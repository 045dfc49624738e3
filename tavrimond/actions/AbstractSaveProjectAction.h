// Common ground of "Save project" and "Save project as...": the project they follow, writing it
// to a file through ProjectFileSaver and announcing the file written.
#pragma once

#include "data/Observer.h"
#include "data/ProjectData.h"

#include <QAction>
#include <QString>

#include <memory>

class QWidget;

namespace tavrimond {

class AbstractSaveProjectAction : public QAction, public Observer<ProjectData> {
    Q_OBJECT
public:
    void setModel(const std::shared_ptr<ProjectData>& model) override;

    // What the menu entry does: writes the project, asking for a file name where needed.
    virtual void execute() = 0;
    // Writes the project to the path (".tavrimond" appended when missing).
    void saveProject(const QString& path);

signals:
    void projectSaved(const QString& fileName);

protected:
    explicit AbstractSaveProjectAction(QWidget* parent);

    // Writes the project; on success calls written() and then announces the file.
    void write(const QString& path, const QString& confirmed);
    // Asks for a file name and writes the project there; nothing when the user cancels.
    void writeToChosenFile();
    // The project went to a file, just before that is announced.
    virtual void written() {}

    std::shared_ptr<ProjectData> model;
};

} // namespace tavrimond
