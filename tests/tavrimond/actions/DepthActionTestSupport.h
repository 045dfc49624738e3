// Helpers of the depth and refocus action tests: the tiny depth model served from a temporary
// working folder, small source images, and a watch on the thread that changes file records.
#pragma once

#include "data/FileData.h"
#include "data/FilesData.h"
#include "common/ResourceFinder.h"
#include "depth/DepthEstimatorService.h"
#include "tests/depth/DepthTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>

namespace tavrimond::testing {

// Makes the working folder one where the depth model is (or is not) found, for the test's life.
class ModelFolder {
public:
    explicit ModelFolder(bool withModel) {
        previous = QDir::currentPath();
        if (withModel) {
            QDir(folder.path()).mkpath("models");
            QFile::copy(DepthTestSupport::modelPath("mean_depth"),
                        folder.filePath("models/" + DepthEstimatorService::MODEL_FILE_NAME));
        }
        QDir::setCurrent(folder.path());
    }
    ~ModelFolder() { QDir::setCurrent(previous); }

    QString path() const { return folder.path(); }

private:
    QTemporaryDir folder;
    QString previous;
};

// A source photograph with some structure, written as `name` into `folder`.
inline std::shared_ptr<FileData> writeSource(const QString& folder, const QString& name, QSize size = {96, 64}) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 255 / size.width(), y * 255 / size.height(), (x * y) % 256));
    const QString path = QDir(folder).filePath(name);
    EXPECT_TRUE(image.save(path));
    auto file = std::make_shared<FileData>();
    file->setFileName(name);
    file->setFilePath(path);
    return file;
}

// Records whether any change of a list's files was announced off the GUI thread.
class ChangeThreadWatch {
public:
    explicit ChangeThreadWatch(FilesData& files) {
        QObject::connect(&files, &FilesData::dataChanged, &files,
                         [this](qsizetype, const QList<FileData::Role>&) {
                             QMutexLocker lock(&mutex);
                             ++changes;
                             if (QThread::currentThread() != QCoreApplication::instance()->thread())
                                 ++offGuiThread;
                         },
                         Qt::DirectConnection);
    }
    int changeCount() const { QMutexLocker lock(&mutex); return changes; }
    int offGuiThreadCount() const { QMutexLocker lock(&mutex); return offGuiThread; }

private:
    mutable QMutex mutex;
    int changes = 0;
    int offGuiThread = 0;
};

// Lets every queued background task end and its notices reach the GUI thread.
inline void drainBackgroundWork() {
    for (int i = 0; i < 3; ++i) {
        QThreadPool::globalInstance()->waitForDone(30000);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
}

} // namespace tavrimond::testing
