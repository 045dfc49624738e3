// "Export quilt...".
#include "tavrimond/actions/OpenQuiltWindowAction.h"

#include "common/Config.h"
#include "common/SessionProperties.h"
#include "common/gui/FileUtils.h"
#include "interlacer/QuiltWorker.h"
#include "tavrimond/actions/ActionUtils.h"
#include "tavrimond/actions/ChartJobLauncher.h"
#include "tavrimond/actions/FormDialogs.h"
#include "tavrimond/gui/forms/QuiltViewModel.h"
#include "tavrimond/gui/forms/QuiltWidget.h"
#include "tavrimond/gui/imagelist/ImageListViewModel.h"
#include "tavrimond/gui/imagelist/ThumbListView.h"

#include <QIcon>
#include <QItemSelectionModel>
#include <QWidget>

namespace tavrimond {

// Triggering runs execute(), which needs both setModel and setThumbListView to have been called.
OpenQuiltWindowAction::OpenQuiltWindowAction(QWidget* parent) : QAction(parent) {
    setIcon(QIcon::fromTheme(QStringLiteral("grid")));
    setText(tr("Export quilt..."));
    setStatusTip(tr("Open quilt export dialog"));
    ActionUtils::onTriggered(this, [this] { execute(); });
}

void OpenQuiltWindowAction::setModel(const std::shared_ptr<ProjectData>& newModel) {
    model = newModel;
}

// Held through a QPointer, so a destroyed view reads as null and execute then returns early.
void OpenQuiltWindowAction::setThumbListView(ThumbListView* view) {
    thumbListView = view;
}

// Returns an empty list, never a null pointer, when the model or the view is missing, so callers
// can read its counts directly.
std::shared_ptr<FilesData> OpenQuiltWindowAction::chooseImages() const {
    auto chosen = std::make_shared<FilesData>();
    if (!model || !thumbListView)
        return chosen;
    const QItemSelectionModel* selection = thumbListView->selectionModel();
    const ImageListViewModel* images = thumbListView->model();
    // Without a selection model or a view model, the selection counts as empty and the sequence is
    // used instead.
    const QModelIndexList selected = selection && images ? selection->selectedIndexes() : QModelIndexList();
    // The thumbnail list keeps its current image selected at all times: a single selected image is
    // that state, not a choice of views, and a quilt of it alone would be the image itself.
    if (selected.size() > 1) {
        // Indexes that the view model maps to no file are skipped; every other selected file is
        // added, enabled or not.
        for (const QModelIndex& index : selected) {
            if (const std::shared_ptr<FileData> file = images->itemFromIndex(index))
                chosen->append(file);
        }
        return chosen;
    }
    // This is the fallback for zero or one selected item: the enabled images of the print's
    // sequence, in sequence order.
    for (const auto& file : *model->print()->image()->files()) {
        if (file && file->isEnabled())
            chosen->append(file);
    }
    return chosen;
}

void OpenQuiltWindowAction::execute() {
    if (!model || !thumbListView)
        return;
    const std::shared_ptr<FilesData> chosen = chooseImages();
    // Without an enabled image there is no quilt to set up: say so before any dialog, and say
    // whether images are to be loaded or enabled.
    if (chosen->getTotalEnabledImages() == 0) {
        const auto files = model->print()->image()->files();
        // The enabled and disabled totals together tell whether anything was loaded. For example,
        // 0 enabled and 3 disabled gives the enable message, while 0 and 0 gives the load message.
        const bool loaded = files->getTotalEnabledImages() + files->getTotalDisabledImages() > 0;
        ActionUtils::showError(ActionUtils::parentWidget(this),
                               loaded ? tr("No image is enabled: enable at least one image to make a quilt.")
                                      : tr("No images loaded."));
        return;
    }
    // The form edits this view model, built over the project's quilt settings and the chosen
    // files; createQuilt reads the result from it after acceptance.
    auto viewModel = std::make_shared<QuiltViewModel>(model->quilt(), chosen);
    auto* form = new QuiltWidget();
    form->setModel(viewModel);
    // Rejecting the dialog ends the action before the file dialog appears.
    if (FormDialogs::exec(form, this, tr("Export quilt")) != QDialog::Accepted)
        return;
    const QString outputFile = selectOutputFile();
    if (!outputFile.isEmpty())
        createQuilt(viewModel, outputFile);
}

QString OpenQuiltWindowAction::selectOutputFile() {
    // The quilt is written as PNG: the name offered must say so.
    return FileUtils::getSaveFile(ActionUtils::parentWidget(this), tr("Select quilt file name"),
                                  Config::getSettingsFile(), SessionProperties::Files::LAST_OPEN_DIR,
                                  tr("Image (*.png)"), QString());
}

void OpenQuiltWindowAction::createQuilt(const std::shared_ptr<QuiltViewModel>& viewModel,
                                        const QString& outputFile) {
    QuiltWorkerPayload::Data data;
    data.inputFiles = viewModel->files();
    data.outputFile = outputFile;
    // TOP_DOWN maps to TopDown; any other layout value becomes BottomUp.
    data.layout = viewModel->layout() == QuiltLayout::TOP_DOWN ? Quilt::Layout::TopDown : Quilt::Layout::BottomUp;
    data.rows = static_cast<std::uint8_t>(viewModel->rows());
    data.cols = static_cast<std::uint8_t>(viewModel->cols());
    // Block sizes are held as text and parsed with toUInt, which gives 0 for text that is not a
    // number, before the cast to 16 bits.
    data.blockWidth = static_cast<std::uint16_t>(viewModel->blockWidth().toUInt());
    data.blockHeight = static_cast<std::uint16_t>(viewModel->blockHeight().toUInt());
    auto* worker = new QuiltWorker(QuiltWorkerPayload(std::move(data)));
    // The launcher receives the worker with a progress title and the grid icon. actionExecuted
    // follows as soon as the job has been started, not when it finishes.
    ChartJobLauncher::start(worker, this, ActionUtils::parentWidget(this), tr("Generating quilt"),
                            QIcon::fromTheme(QStringLiteral("grid")));
    emit actionExecuted();
}

} // namespace tavrimond
