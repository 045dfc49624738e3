/*
 * Runs one function over a list of image records in the background behind a modal progress dialog,
 * and prepares what such a run needs: the non-null records, refocus numbers parsed from the
 * project's bokeh texts, and an export folder with one file name per image. startBatch creates a
 * new jobController for each run, hands the work to a StaggeredRunner and registers the future
 * with RunningJobs. Two watchers follow that future: one shows and closes the dialog, the other,
 * held in progressWatcher, updates the image count and reports failed images at the end.
 * cancelAndWait and detachRunningBatch interrupt jobController and cut progressWatcher loose, so a
 * batch that ends later no longer reaches this action; the destructor calls cancelAndWait.
 */
#include "tavrimond/actions/AbstractBatchImageAction.h"

#include "common/SessionProperties.h"
#include "common/SessionSettings.h"
#include "common/StaggeredRunner.h"
#include "common/StatusBuilder.h"
#include "common/gui/FileUtils.h"
#include "common/gui/SimpleDialog.h"
#include "common/gui/SimpleMessageBox.h"
#include "common/gui/WaitingWidget.h"
#include "data/BokehData.h"
#include "data/ProjectData.h"
#include "tavrimond/actions/ActionUtils.h"
#include "tavrimond/actions/BokehToggleAction.h"
#include "tavrimond/actions/ExportFileNames.h"
#include "tavrimond/gui/session/RunningJobs.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

namespace tavrimond {

// texts is moved into the member, so the body reads this->texts; the parameter of the same name is
// left moved-from.
AbstractBatchImageAction::AbstractBatchImageAction(std::shared_ptr<FilesData> files, Texts texts, QObject* parent)
    : QAction(parent), files(std::move(files)), texts(std::move(texts)) {
    setText(this->texts.text);
    setIcon(QIcon::fromTheme(this->texts.iconName));
    setToolTip(this->texts.toolTip);
    ActionUtils::onTriggered(this, [this] { onTriggered(); });
}

AbstractBatchImageAction::~AbstractBatchImageAction() {
    // Interrupts the batch and disconnects its progress watcher, so its finished handler, which
    // captures this, cannot run on a destroyed action.
    cancelAndWait();
}

void AbstractBatchImageAction::setModel(const std::shared_ptr<FilesData>& model) {
    files = model;
}

void AbstractBatchImageAction::cancelAndWait() {
    if (jobController)
        jobController->interrupt();
    if (progressWatcher) {
        // disconnect() with no arguments drops every connection of the watcher, the failure report
        // included, so a cancelled batch never reports.
        progressWatcher->disconnect();
        // The watcher is not deleted here; as a child of this action it goes when the action does.
        progressWatcher = nullptr;
    }
}

void AbstractBatchImageAction::detachRunningBatch() {
    if (jobController)
        jobController->interrupt();
    if (progressWatcher) {
        progressWatcher->disconnect();
        // Unlike cancelAndWait, the watcher is freed at the next pass of the event loop instead of
        // with the action.
        progressWatcher->deleteLater();
        progressWatcher = nullptr;
    }
}

Status AbstractBatchImageAction::progressStatus(int done, int total) {
    // Example: done 3 of total 7 gives 300 / 7 = 42 in integer division; total 0 gives 0 rather
    // than a division by zero; qBound keeps a done beyond total at 100 before the narrowing to
    // unsigned char.
    const int value = total > 0 ? done * 100 / total : 0;
    return StatusBuilder::builder()
        ->setValue(static_cast<unsigned char>(qBound(0, value, 100)))
        ->setMessage(tr("Processed image %1 of %2...").arg(done).arg(total))
        ->setState(Status::RUNNING)
        ->build();
}

AbstractBatchImageAction::RefocusParameters AbstractBatchImageAction::refocusParameters(const BokehData& bokeh) {
    RefocusParameters parameters;
    bool ok = false;
    // toFloat clears ok for a text that is no number, such as an empty one, and the blur is then
    // 0.
    const float blur = bokeh.blurAmount().toFloat(&ok);
    parameters.blur = ok ? blur : 0.0f;
    bool okX = false;
    bool okY = false;
    const float x = bokeh.focusPoint().x().toFloat(&okX);
    const float y = bokeh.focusPoint().y().toFloat(&okY);
    // Both coordinates must parse; with "0.3" and "x" the focus point keeps its default of (0.5,
    // 0.5).
    if (okX && okY)
        parameters.focusPoint = QPointF(x, y);
    return parameters;
}

QWidget* AbstractBatchImageAction::parentWidget() const {
    // Null when the action has no parent or its parent is not a widget.
    return qobject_cast<QWidget*>(parent());
}

bool AbstractBatchImageAction::hasImages() const {
    if (!files)
        return false;
    // The list may hold null entries; any non-null one counts as an image.
    for (const auto& file : *files)
        if (file)
            return true;
    return false;
}

QList<std::shared_ptr<FileData>> AbstractBatchImageAction::filesWithout(bool (FileData::*has)() const) const {
    QList<std::shared_ptr<FileData>> work;
    for (const auto& file : allFiles())
        if (!(file.get()->*has)())
            work << file;
    return work;
}

bool AbstractBatchImageAction::checkImages(bool programBox) const {
    if (hasImages())
        return true;
    inform(tr("No images loaded in the project."), programBox);
    return false;
}

std::optional<AbstractBatchImageAction::RefocusParameters>
AbstractBatchImageAction::usableRefocusParameters(const std::shared_ptr<ProjectData>& project, bool programBox) const {
    // A missing project and a project without bokeh settings give the same message.
    if (!project || !project->bokeh()) {
        inform(tr("No bokeh parameters available."), programBox);
        return std::nullopt;
    }
    const RefocusParameters parameters = refocusParameters(*project->bokeh());
    // The blur is judged after parsing, so a text that is no number reaches isUsableBlur as 0.
    if (!BokehToggleAction::isUsableBlur(parameters.blur)) {
        inform(tr("The blur amount must be a positive number."), programBox);
        return std::nullopt;
    }
    return parameters;
}

QList<std::shared_ptr<FileData>> AbstractBatchImageAction::allFiles() const {
    QList<std::shared_ptr<FileData>> list;
    if (files)
        for (const auto& file : *files)
            if (file)
                list << file;
    return list;
}

void AbstractBatchImageAction::inform(const QString& text, bool programBox) const {
    // programBox picks the program's SimpleMessageBox over the plain QMessageBox; both carry the
    // action's title and a single Ok.
    if (programBox)
        SimpleMessageBox::information(parentWidget(), texts.title, text, QMessageBox::Ok, QMessageBox::Ok);
    else
        QMessageBox::information(parentWidget(), texts.title, text, QMessageBox::Ok);
}

QString AbstractBatchImageAction::selectOutputFolder() {
    SessionSettings* settings = SessionSettings::instance();
    // Without session settings the start is empty and falls back to the home folder, as does a
    // remembered folder that no longer exists.
    QString start = settings ? settings->value(SessionProperties::Files::LAST_EXPORT_DIR).toString() : QString();
    if (start.isEmpty() || !QFileInfo::exists(start))
        start = QDir::homePath();
    const QString folder =
        FileUtils::getOpenFolder(parentWidget(), tr("Select export folder"), start,
                                 FileUtils::createCleanFolderDialogCustomization(tr("Export")));
    // The folder is stored before confirmFolder asks, so it is remembered even when the user then
    // declines.
    if (!folder.isEmpty() && settings)
        settings->setValue(SessionProperties::Files::LAST_EXPORT_DIR, folder);
    return folder;
}

bool AbstractBatchImageAction::confirmFolder(const QString& folder, const QStringList& exportNames) {
    // Only files are counted, not subfolders, and unrelated files count too; a folder without
    // files skips the question. Example: 5 files of which 2 carry export names give "5 file(s), 2
    // of which will be replaced".
    const int count = int(QDir(folder).entryList(QDir::Files, QDir::NoSort).size());
    if (count == 0)
        return true;
    const int replaced = ExportFileNames::countExisting(folder, exportNames);
    const QString text = tr("The selected folder contains %1 file(s), %2 of which will be replaced.\n\n"
                            "Do you want to continue?")
                             .arg(count)
                             .arg(replaced);
    // No is the default button, so Enter declines.
    return SimpleMessageBox::question(parentWidget(), tr("Folder not empty"), text,
                                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

std::optional<AbstractBatchImageAction::Export> AbstractBatchImageAction::chooseExport(const QString& namePattern) {
    const QString folder = selectOutputFolder();
    if (folder.isEmpty())
        return std::nullopt;
    Export chosen{allFiles(), {folder, {}}};
    QStringList sourceNames;
    for (const auto& file : chosen.work)
        sourceNames << file->fileName();
    // The loop below reads names[i] for every record, so assign is relied on to return one name
    // per source name, in the same order.
    const QStringList names = ExportFileNames::assign(sourceNames, namePattern);
    if (!confirmFolder(folder, names))
        return std::nullopt;
    QHash<int, QString> nameOf;
    // Names are keyed by record id, not position, so the naming function works in whatever order
    // records are handed to it; two records with one id keep the later name.
    for (qsizetype i = 0; i < chosen.work.size(); ++i)
        nameOf.insert(chosen.work[i]->id(), names[i]);
    // The map is captured by value, so the naming function stays valid after this call returns.
    chosen.target.fileNameOf = [nameOf](const std::shared_ptr<FileData>& file) { return nameOf.value(file->id()); };
    return chosen;
}

void AbstractBatchImageAction::startBatch(const QList<std::shared_ptr<FileData>>& work,
                                          BatchImageWork::Function function) {
    QWidget* parent = parentWidget();
    // Each batch gets a new controller, replacing that of any earlier batch; this member is what
    // cancelAndWait and detachRunningBatch interrupt.
    jobController = std::make_shared<StatusController>();
    // The WaitingWidget follows displayController, which only this method and the progress watcher
    // set.
    auto displayController = std::make_shared<StatusController>();

    auto* waiting = new WaitingWidget(parent);
    waiting->setStatusController(displayController);
    auto* dialog = new SimpleDialog(waiting, parent);
    dialog->setWindowTitle(texts.title);
    dialog->setWindowIcon(QIcon::fromTheme(texts.iconName));

    // The copy lets the cancel handlers interrupt this batch even after a later startBatch has
    // replaced jobController.
    const std::shared_ptr<StatusController> job = jobController;
    connect(dialog, &SimpleDialog::cancelRequested, dialog, &QWidget::close);
    connect(waiting, &WaitingWidget::cancelRequested, dialog, &QWidget::close);
    // The handlers use the dialog as context, so they are dropped when the dialog is destroyed.
    connect(dialog, &SimpleDialog::cancelRequested, dialog, [job] { job->interrupt(); });
    connect(waiting, &WaitingWidget::cancelRequested, dialog, [job] { job->interrupt(); });

    auto runner = ThreadUtils::impl::StaggeredRunner::create(jobController);
    QFuture<Results> future = runner->run(work, std::move(function));
    RunningJobs::getInstance().add(future, {jobController});

    // This watcher has no parent and deletes itself once the future finishes.
    auto* dialogWatcher = new QFutureWatcher<Results>();
    connect(dialogWatcher, &QFutureWatcherBase::started, dialog, &QWidget::show);
    connect(dialogWatcher, &QFutureWatcherBase::finished, dialog, &QWidget::close);
    connect(dialogWatcher, &QFutureWatcherBase::finished, dialogWatcher, &QObject::deleteLater);
    dialogWatcher->setFuture(future);

    const int total = int(work.size());
    displayController->setStatus(StatusBuilder::builder()
                                     ->setValue(0)
                                     ->setMessage(tr("Processed image 0 of %1...").arg(total))
                                     ->setState(Status::RUNNING)
                                     ->build());

    // A child of this action, so it goes with the action if the batch outlives it.
    progressWatcher = new QFutureWatcher<Results>(this);
    // The local copy lets the finished handler tell whether progressWatcher still points to this
    // watcher; after a later startBatch it points to a newer one, which must not be cleared.
    QFutureWatcher<Results>* watcher = progressWatcher;
    connect(watcher, &QFutureWatcherBase::progressValueChanged, this,
            [displayController, total](int done) { displayController->setStatus(progressStatus(done, total)); });
    // The dialog is held by QPointer, which turns null if the dialog is destroyed before this
    // handler runs.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, total, dialog = QPointer(dialog)] {
        if (progressWatcher == watcher)
            progressWatcher = nullptr;
        // deleteLater keeps the watcher usable for the rest of this handler, which still reads its
        // future.
        watcher->deleteLater();
        // Only a batch that ran to its end reports; a cancelled one was the user's choice.
        const QFuture<Results> done = watcher->future();
        if (done.isCanceled() || done.resultCount() == 0)
            return;
        const Results results = done.result();
        int failed = 0;
        QString firstError;
        for (const BatchImageWork::Outcome& outcome : results)
            if (!outcome && failed++ == 0)
                firstError = outcome.error();
        if (failed == 0)
            return;
        // Closed here as well, since this handler may run before the dialog watcher's.
        if (dialog)
            dialog->close();
        SimpleMessageBox::warning(parentWidget(), texts.title,
                                  tr("%1 of %2 image(s) failed.\n\nFirst error: %3").arg(failed).arg(total).arg(firstError),
                                  QMessageBox::Ok, QMessageBox::Ok);
    });
    // The future is set only after every connection is made, so no progress or finished signal is
    // missed.
    watcher->setFuture(future);
}

} // namespace tavrimond
