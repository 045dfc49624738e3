// Common ground of the mediators that turn a generation toggle (depth map, refocus) into what the
// single-image preview shows for the thumbnail list's current file: the generation follows the
// current file, the generated image is shown once stored, and the progress and a failure are
// written on the status overlay.
#pragma once

#include "common/Status.h"
#include "data/FileData.h"
#include "tavrimond/gui/mediators/ThumbListViewMediator.h"

#include <QObject>
#include <QString>

#include <memory>

namespace tavrimond {

class GenerationToggleAction;
class StatusMessagePlugin;

class GenerationViewMediator : public QObject {
    Q_OBJECT

public:
    std::shared_ptr<FileData> getCurrentFile() const { return currentFile; }

public slots:
    void onCurrentFileChanged(std::shared_ptr<tavrimond::FileData> file);
    void onGenerationStarted();
    void onGenerationCompleted(std::shared_ptr<tavrimond::FileData> file);
    void onGenerationFailed(const QString& error);
    void onGenerationCancelled();
    // Writes the status message on the overlay.
    virtual void onStatusUpdate(const tavrimond::Status& status);

protected:
    // `generatedMode` is the preview mode that shows the generated image.
    GenerationViewMediator(GenerationToggleAction* toggleAction, ThumbListViewMediator* thumbMediator,
                           StatusMessagePlugin* statusPlugin, PreviewImageMode generatedMode, QObject* parent);

    // Whether the file already holds the generated image.
    virtual bool isGenerated(const std::shared_ptr<FileData>& file) const = 0;
    // Starts the generation for the current file.
    virtual void process() = 0;
    // The overlay text of a failed generation.
    virtual QString failureText(const QString& error) const = 0;

    // Shows the current file's generated image, or the source image while it is generated.
    void showOrProcessCurrentFile();
    // A new or opened project: the previous project's current file is forgotten and its
    // generation cancelled, so no toggle ever processes a file of a discarded project. The
    // window binds the new sequence to the thumbnail list before it hands the project out, so
    // the list's current file is already the new project's: it is followed at once, else a
    // toggle turned on before another thumbnail is clicked would do nothing at all.
    void forgetCurrentFile();
    // Takes down a failure message this mediator left on the overlay.
    void clearFailure();

    GenerationToggleAction* toggleAction;
    ThumbListViewMediator* thumbMediator;
    StatusMessagePlugin* statusPlugin;
    std::shared_ptr<FileData> currentFile;

private:
    PreviewImageMode generatedMode;
    // The failure text this mediator put on the overlay; empty when none stands.
    QString shownFailure;
};

} // namespace tavrimond
