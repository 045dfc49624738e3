// Common ground of the menu actions that compute depth maps or refocused images for the whole
// image sequence: the file list they work on, the modal progress dialog with its count of
// processed images, cancelling, the export folder question and the report of failed images.
#pragma once

#include "common/Status.h"
#include "common/StatusController.h"
#include "data/FileData.h"
#include "data/FilesData.h"
#include "data/Observer.h"
#include "tavrimond/actions/BatchImageWork.h"

#include <QAction>
#include <QFutureWatcher>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QWidget;

namespace tavrimond {

class BokehData;
class ProjectData;

class AbstractBatchImageAction : public QAction, public Observer<FilesData> {
    Q_OBJECT
public:
    using Results = QList<BatchImageWork::Outcome>;

    ~AbstractBatchImageAction() override;

    void setModel(const std::shared_ptr<FilesData>& model) override;

    // Stops the running batch (it ends on its own once its images see the interruption) and
    // detaches it from this action; returns at once.
    void cancelAndWait();

    // What the progress bar shows after `done` of `total` images.
    static Status progressStatus(int done, int total);

    // The refocus settings of the project as numbers: a blur text that is no number gives 0; a
    // focus point with any coordinate that is no number is the centre.
    struct RefocusParameters {
        QPointF focusPoint{0.5, 0.5};
        float blur = 0.0f;
    };
    static RefocusParameters refocusParameters(const BokehData& bokeh);

    virtual void onTriggered() = 0;

protected:
    struct Texts {
        QString text;
        QString iconName;
        QString toolTip;
        QString title; // of the progress dialog and the boxes
    };
    AbstractBatchImageAction(std::shared_ptr<FilesData> files, Texts texts, QObject* parent);

    // Interrupts and forgets the running batch of this action, if any.
    void detachRunningBatch();
    QWidget* parentWidget() const;
    bool hasImages() const;
    // Whether the list holds an image; when it holds none, the user is told so.
    bool checkImages(bool programBox) const;
    // The project's refocus settings when a refocus can use them; otherwise the user is told why
    // and there are none.
    std::optional<RefocusParameters> usableRefocusParameters(const std::shared_ptr<ProjectData>& project,
                                                             bool programBox) const;
    // Every record of the file list, in order; disabled images too.
    QList<std::shared_ptr<FileData>> allFiles() const;
    // The records, in order, that lack what `has` looks for.
    QList<std::shared_ptr<FileData>> filesWithout(bool (FileData::*has)() const) const;

    // An information box titled with the action's title; the export actions use the program's box.
    void inform(const QString& text, bool programBox) const;

    // Every image of the list and where an export writes it: asks for the folder (and, when it
    // holds files, whether to go on) and names each image by `namePattern` (see ExportFileNames).
    // Empty when the user declined.
    struct Export {
        QList<std::shared_ptr<FileData>> work;
        BatchImageWork::Target target;
    };
    std::optional<Export> chooseExport(const QString& namePattern);

    // Starts the batch behind its progress dialog.
    void startBatch(const QList<std::shared_ptr<FileData>>& work, BatchImageWork::Function function);

    std::shared_ptr<FilesData> files;
    Texts texts;
    std::shared_ptr<StatusController> jobController;
    QFutureWatcher<Results>* progressWatcher = nullptr;

private:
    // Asks for the export folder (remembered at once under "lastExportDir"); empty when cancelled.
    QString selectOutputFolder();
    // When the folder holds files, asks whether to go on, saying how many would be replaced.
    bool confirmFolder(const QString& folder, const QStringList& exportNames);
};

} // namespace tavrimond
