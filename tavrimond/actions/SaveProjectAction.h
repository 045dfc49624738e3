// "&Save project" (Ctrl+S): writes the project to its own file, asking for a name only when it
// has none. Enabled only while the project has changes that are not written yet.
#pragma once

#include "data/Observer.h"
#include "data/ProjectData.h"

#include <QAction>

#include <memory>

namespace tavrimond {

class SaveProjectAction : public QAction, public Observer<ProjectData> {
    Q_OBJECT
public:
    explicit SaveProjectAction(QWidget* parent = nullptr);

    // Follows the new project: disabled until its first change.
    void setModel(const std::shared_ptr<ProjectData>& model) override;

    void execute();
    // Writes the project to the path (".tavrimond" appended when missing).
    void saveProject(QString path);

signals:
    void projectSaved(const QString& fileName);

private:
    void write(const QString& path, const QString& confirmed);

    std::shared_ptr<ProjectData> model;
};

} // namespace tavrimond
