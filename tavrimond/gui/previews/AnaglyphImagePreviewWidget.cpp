// The anaglyph preview.
#include "tavrimond/gui/previews/AnaglyphImagePreviewWidget.h"

#include "common/ImageUtils.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace tavrimond {

AnaglyphImagePreviewWidget::AnaglyphImagePreviewWidget(QWidget* parent) : ImagePreviewWidget(parent) {
    setFocusPolicy(Qt::ClickFocus);
    auto* group = new QActionGroup(this);
    // Exactly one mode action stays checked.
    group->setExclusive(true);
    // "Color anaglyph" is the balanced mode: its weights keep retinal rivalry low, which is
    // what a user choosing colour wants; the plain colour mode has no action of its own.
    colorAnaglyphAction = makeModeAction(group, "anaglyph", tr("Color anaglyph"), MODE_BALANCED);
    grayAnaglyphAction = makeModeAction(group, "gray-anaglyph", tr("Grayscale anaglyph"), MODE_GRAY);
    overlappedAction = makeModeAction(group, "overlapped-images", tr("Overlapped images"), MODE_OVERLAPPED);
    // This matches the default member value MODE_BALANCED. setChecked does not emit triggered, so
    // no combination starts here.
    colorAnaglyphAction->setChecked(true);
    connect(&watcher, &QFutureWatcher<QImage>::finished, this, &AnaglyphImagePreviewWidget::imageGenerated);
}

// Disconnects before the members are destroyed, so a job that finishes late no longer calls
// imageGenerated on an object that is being torn down.
AnaglyphImagePreviewWidget::~AnaglyphImagePreviewWidget() { watcher.disconnect(this); }

QAction* AnaglyphImagePreviewWidget::makeModeAction(QActionGroup* group, const char* iconName,
                                                    const QString& toolTip, AnaglyphImagePreviewMode mode) {
    // The button shows only the theme icon; the mode's name is in the tooltip.
    auto* action = new QAction(QIcon::fromTheme(QString::fromLatin1(iconName)), QString(), this);
    action->setToolTip(toolTip);
    action->setCheckable(true);
    group->addAction(action);
    actionList.append(action);
    // Connected to triggered, so only a user's choice recombines; a checked state set in code does
    // not.
    connect(action, &QAction::triggered, this, [this, mode] { setAnaglyphPreviewMode(mode); });
    return action;
}

QList<QAction*> AnaglyphImagePreviewWidget::actions() const { return actionList; }

void AnaglyphImagePreviewWidget::setLeftImageBlob(const QByteArray& blob) {
    leftImageBlob = blob;
    // Setting the left and then the right image in a row starts one job and marks one further job
    // to follow.
    generateImage();
}

void AnaglyphImagePreviewWidget::setRightImageBlob(const QByteArray& blob) {
    rightImageBlob = blob;
    generateImage();
}

void AnaglyphImagePreviewWidget::reset() {
    leftImageBlob.clear();
    rightImageBlob.clear();
    // With both blobs empty the job returns a null image, and imageGenerated then resets the view.
    generateImage();
}

void AnaglyphImagePreviewWidget::setAnaglyphPreviewMode(AnaglyphImagePreviewMode mode) {
    anaglyphPreviewMode = mode;
    generateImage();
}

void AnaglyphImagePreviewWidget::generateImage() {
    // For example, three setter calls during one job only raise the flag; a single further job
    // then runs with the latest blobs and mode.
    if (watcher.isRunning()) {
        regenerateRequested = true;
        return;
    }
    regenerateRequested = false;
    // QtConcurrent::run copies its arguments into the job, so later setter calls do not change the
    // inputs of the job already running.
    watcher.setFuture(QtConcurrent::run(QThreadPool::globalInstance(), &AnaglyphImagePreviewWidget::generateAnaglyh,
                                        leftImageBlob, rightImageBlob, anaglyphPreviewMode));
}

void AnaglyphImagePreviewWidget::imageGenerated() {
    const QImage image = watcher.future().result();
    // A null result empties the view instead of keeping the previous combination.
    if (image.isNull())
        resetImage();
    else
        setImage(image);
    // The follow-up job starts only after this result is shown, so there is never more than one
    // job running.
    if (regenerateRequested)
        generateImage();
}

QImage AnaglyphImagePreviewWidget::generateAnaglyh(const QByteArray& left, const QByteArray& right,
                                                   AnaglyphImagePreviewMode mode) {
    // An empty blob is never decoded and counts as a missing image.
    const QImage l = left.isEmpty() ? QImage() : ImageUtils::blobToImage(left);
    const QImage r = right.isEmpty() ? QImage() : ImageUtils::blobToImage(right);
    const auto combine = [mode](const QImage& a, const QImage& b) {
        switch (mode) {
        case MODE_GRAY:
            return ImageUtils::grayAnaglyph(a, b);
        case MODE_COLOR:
            return ImageUtils::colorAnaglyph(a, b);
        case MODE_OVERLAPPED:
            return ImageUtils::mix(a, b, 0.5);
        case MODE_BALANCED:
        // Any other value falls back to the balanced combination.
        default:
            return ImageUtils::balancedAnaglyph(a, b);
        }
    };
    // For example, a 640x480 left image and an 800x600 right image do not match in size, so the
    // left image is combined with itself.
    if (!l.isNull() && !r.isNull() && l.size() == r.size())
        return combine(l, r);
    if (!l.isNull())
        return combine(l, l);
    if (!r.isNull())
        return combine(r, r);
    // Neither side has an image, so the result is null.
    return QImage();
}

} // namespace tavrimond
