// The anaglyph preview: two images of the sequence combined as a red-cyan anaglyph (grey,
// colour or balanced) or laid over each other, so that the user can judge the depth between two
// views. The combination runs on the global thread pool, one job at a time; changes during a
// job are coalesced into one further job with the latest inputs.
#pragma once

#include "tavrimond/gui/previews/AnaglyphImageContainer.h"
#include "tavrimond/gui/previews/AnaglyphImagePreviewMode.h"
#include "tavrimond/gui/previews/ImagePreviewWidget.h"

#include <QFutureWatcher>

class QActionGroup;

namespace tavrimond {

class AnaglyphImagePreviewWidget : public ImagePreviewWidget, public AnaglyphImageContainer {
    Q_OBJECT

public:
    explicit AnaglyphImagePreviewWidget(QWidget* parent = nullptr);
    ~AnaglyphImagePreviewWidget() override;

    // The mode actions in tool-bar order: colour, grey, overlapped.
    QList<QAction*> actions() const override;
    void setLeftImageBlob(const QByteArray& blob) override;
    void setRightImageBlob(const QByteArray& blob) override;
    // Clears both images, which ends in an empty preview.
    void reset() override;

    // Stores the mode and combines again, also when it is the current one.
    void setAnaglyphPreviewMode(AnaglyphImagePreviewMode mode);
    AnaglyphImagePreviewMode getAnaglyphPreviewMode() const { return anaglyphPreviewMode; }

    QAction* getColorAnaglyphAction() const { return colorAnaglyphAction; }
    QAction* getGrayAnaglyphAction() const { return grayAnaglyphAction; }
    QAction* getOverlappedAction() const { return overlappedAction; }

    // The combination, run on a pool thread. A missing image, or two of different sizes, shows
    // the image there is combined with itself; with neither the result is null.
    static QImage generateAnaglyh(const QByteArray& left, const QByteArray& right, AnaglyphImagePreviewMode mode);

private slots:
    void imageGenerated();

private:
    QAction* makeModeAction(QActionGroup* group, const char* iconName, const QString& toolTip,
                            AnaglyphImagePreviewMode mode);
    void generateImage();

    QAction* grayAnaglyphAction = nullptr;
    QAction* colorAnaglyphAction = nullptr;
    QAction* overlappedAction = nullptr;
    QList<QAction*> actionList;
    QByteArray leftImageBlob;
    QByteArray rightImageBlob;
    AnaglyphImagePreviewMode anaglyphPreviewMode = MODE_BALANCED;
    QFutureWatcher<QImage> watcher;
    bool regenerateRequested = false;
};

} // namespace tavrimond
