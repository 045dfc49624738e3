// "Save project as...": always asks for the file to write the project to.
#pragma once

#include "data/Observer.h"
#include "data/ProjectData.h"

#include <QAction>

#include <memory>

namespace tavrimond {

class SaveProjectAsAction : public QAction, public Observer<ProjectData> {
    Q_OBJECT
public:
    explicit SaveProjectAsAction(QWidget* parent = nullptr);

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
