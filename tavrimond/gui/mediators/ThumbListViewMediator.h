// Shows the current item of the thumbnail list in the single-image preview: its source image,
// depth map or refocused image, and why its file cannot be read; tells the depth and refocus
// followers which file is current.
#pragma once

#include "data/FileData.h"

#include <QList>
#include <QModelIndex>
#include <QObject>

#include <memory>

namespace tavrimond {

class ImageContainer;
class ImageListViewModel;
class ThumbListView;

enum PreviewImageMode { NORMAL_IMAGE = 0, DEPTH_IMAGE = 1, REFOCUSED_IMAGE = 2 };

class ThumbListViewMediator : public QObject {
    Q_OBJECT
public:
    ThumbListViewMediator(ImageListViewModel* listModel, const ThumbListView* listView, ImageContainer* imageContainer,
                          QObject* parent = nullptr);

    // Stores the mode and shows the current item again, also when the mode is unchanged.
    void setPreviewMode(PreviewImageMode mode);
    PreviewImageMode getPreviewMode() const { return previewMode; }
    std::shared_ptr<FileData> getCurrentFile() const { return currentFile; }

    void itemSelectionChanged(const QModelIndex& index);
    void updateDisplayForCurrentItem();
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);

    // The item role whose change refreshes the preview in a mode; -1 for no role.
    static int watchedRole(PreviewImageMode mode);

signals:
    void currentFileChanged(std::shared_ptr<FileData> file);
    void currentFileDepthReady(std::shared_ptr<FileData> file);
    // Why the current file cannot be read, for the preview's message area; empty when it can,
    // or when there is no current file.
    void currentReadFailureChanged(const QString& text);

private:
    QByteArray blobFor(const FileData& file) const;
    void announceReadFailure();

    ImageListViewModel* listModel;
    const ThumbListView* listView;
    ImageContainer* imageContainer;
    PreviewImageMode previewMode = NORMAL_IMAGE;
    std::shared_ptr<FileData> currentFile;
};

} // namespace tavrimond
