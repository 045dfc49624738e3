// "Export quilt...": the images selected in the thumbnail list (two or more; else every enabled image),
// arranged in the quilt dialog, written to an image file in the background.
#pragma once

#include "data/Observer.h"
#include "data/ProjectData.h"

#include <QAction>
#include <QPointer>

#include <memory>

namespace tavrimond {

class QuiltViewModel;
class ThumbListView;

class OpenQuiltWindowAction : public QAction, public Observer<ProjectData> {
    Q_OBJECT
public:
    explicit OpenQuiltWindowAction(QWidget* parent = nullptr);

    void setModel(const std::shared_ptr<ProjectData>& model) override;
    // The thumbnail list whose selection chooses the images.
    void setThumbListView(ThumbListView* view);

    void execute();
    // The quilt file; empty when cancelled.
    QString selectOutputFile();
    void createQuilt(const std::shared_ptr<QuiltViewModel>& viewModel, const QString& outputFile);

    // The images that take part, in the order they were chosen: two or more selected items in the
    // selection's order (disabled ones too; the view model keeps the enabled), or else every
    // enabled image of the sequence. The list does not become the images' owner.
    std::shared_ptr<FilesData> chooseImages() const;

signals:
    // A quilt job has been started.
    void actionExecuted();

private:
    std::shared_ptr<ProjectData> model;
    QPointer<ThumbListView> thumbListView;
};

} // namespace tavrimond
