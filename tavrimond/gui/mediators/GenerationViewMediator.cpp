// Generation toggle, current file and preview mode.
#include "tavrimond/gui/mediators/GenerationViewMediator.h"

#include "tavrimond/actions/GenerationToggleAction.h"
#include "tavrimond/gui/tools/StatusMessagePlugin.h"

namespace tavrimond {

GenerationViewMediator::GenerationViewMediator(GenerationToggleAction* toggleAction,
                                               ThumbListViewMediator* thumbMediator,
                                               StatusMessagePlugin* statusPlugin, PreviewImageMode generatedMode,
                                               QObject* parent)
    : QObject(parent), toggleAction(toggleAction), thumbMediator(thumbMediator), statusPlugin(statusPlugin),
      generatedMode(generatedMode) {
    // All five of the toggle's generation signals drive the overlay, and only the completion can
    // change the preview mode.
    connect(toggleAction, &GenerationToggleAction::generationStarted, this,
            &GenerationViewMediator::onGenerationStarted);
    connect(toggleAction, &GenerationToggleAction::generationCompleted, this,
            &GenerationViewMediator::onGenerationCompleted);
    connect(toggleAction, &GenerationToggleAction::generationFailed, this,
            &GenerationViewMediator::onGenerationFailed);
    connect(toggleAction, &GenerationToggleAction::generationCancelled, this,
            &GenerationViewMediator::onGenerationCancelled);
    connect(toggleAction, &GenerationToggleAction::statusUpdate, this, &GenerationViewMediator::onStatusUpdate);
    // The thumbnail list decides which file every generation works on.
    connect(thumbMediator, &ThumbListViewMediator::currentFileChanged, this,
            &GenerationViewMediator::onCurrentFileChanged);
}

void GenerationViewMediator::forgetCurrentFile() {
    // Because onCurrentFileChanged ignores an unchanged file, nothing is cancelled when the list's
    // file is the one already followed.
    onCurrentFileChanged(thumbMediator->getCurrentFile());
}

void GenerationViewMediator::clearFailure() {
    if (shownFailure.isEmpty())
        return;
    // The overlay is shared with the other toggle's mediator, whose failure may stand there by
    // now (turning one toggle on turns the other off): only this mediator's own text goes.
    if (statusPlugin->getMessage() == shownFailure)
        statusPlugin->setEnabled(false);
    shownFailure.clear();
}

void GenerationViewMediator::showOrProcessCurrentFile() {
    // Once the file holds the generated image, it is shown straight away and no job starts.
    // Otherwise the source image is put up first and only then is the generation started, so the
    // preview never shows the previous mode while the job runs.
    if (isGenerated(currentFile)) {
        thumbMediator->setPreviewMode(generatedMode);
    } else {
        thumbMediator->setPreviewMode(NORMAL_IMAGE);
        process();
    }
}

void GenerationViewMediator::onCurrentFileChanged(std::shared_ptr<FileData> file) {
    // The same file announced twice must not cancel its own running generation or drop its failure
    // text.
    if (file == currentFile)
        return;
    // The cancel comes before currentFile moves on, so it is the previous file's job that stops. A
    // null file leaves nothing current and starts nothing.
    toggleAction->cancelGeneration();
    clearFailure();
    currentFile = file;
    if (toggleAction->isChecked() && currentFile)
        showOrProcessCurrentFile();
}

void GenerationViewMediator::onGenerationStarted() {
    // The overlay is taken over for progress text, so a failure recorded earlier no longer stands
    // there and must not be cleared later.
    shownFailure.clear();
    statusPlugin->setEnabled(true);
}

// Only the text changes here; whether the overlay is visible is decided by the start, completion,
// failure and cancel handlers.
void GenerationViewMediator::onStatusUpdate(const Status& status) { statusPlugin->setMessage(status.getMessage()); }

void GenerationViewMediator::onGenerationCompleted(std::shared_ptr<FileData> file) {
    // The overlay is hidden for any completion. The preview mode switches only when the toggle is
    // still on and the result belongs to the file still followed. A file the user has already left
    // keeps its stored result without it being shown.
    statusPlugin->setEnabled(false);
    if (toggleAction->isChecked() && file && file == currentFile)
        thumbMediator->setPreviewMode(generatedMode);
}

void GenerationViewMediator::onGenerationFailed(const QString& error) {
    // The message stays on the source image until the user moves on: another file, the
    // toggle off, or a new generation.
    shownFailure = failureText(error);
    statusPlugin->setMessage(shownFailure);
    statusPlugin->setEnabled(true);
}

// Hides the overlay without clearing shownFailure.
void GenerationViewMediator::onGenerationCancelled() { statusPlugin->setEnabled(false); }

} // namespace tavrimond
