// Shared fixtures of the image-list tests: named files with enabled states, and job factories
// that count, stub or hold back the thumbnail jobs.
#pragma once

#include "data/FilesData.h"
#include "tavrimond/gui/imagelist/ImageListViewModel.h"
#include "tavrimond/gui/imagelist/ImagesGeneratorFactory.h"

#include "common/ImageUtils.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QSemaphore>
#include <QTest>
#include <QTimer>
#include <functional>
#include <atomic>
#include <memory>
#include "tests/support/EventLoopWaits.h"

namespace tavrimond::testing {

// A list of files named by the letters of names ("PQRSTU"); states gives E or D per file.
inline std::shared_ptr<FilesData> makeFiles(const QString& names, const QString& states = QString()) {
    auto files = std::make_shared<FilesData>();
    for (int i = 0; i < names.size(); ++i) {
        auto file = std::make_shared<FileData>();
        file->setFileName(names.mid(i, 1));
        file->setFilePath("/nonexistent/" + names.mid(i, 1) + ".png");
        if (i < states.size())
            file->setEnabled(states[i] == 'E');
        files->append(file);
    }
    return files;
}

inline QString namesOf(const FilesData& files) {
    QString names;
    for (const auto& file : files)
        names += file->fileName();
    return names;
}

inline QString statesOf(const FilesData& files) {
    QString states;
    for (const auto& file : files)
        states += file->isEnabled() ? 'E' : 'D';
    return states;
}

// Makes no job at all: the sequence-operation tests need no images.
class NoJobsFactory : public ImagesGeneratorFactory {
public:
    std::unique_ptr<ImagesGenerator> createImageGenerator(const QList<int>&, const std::shared_ptr<FileData>&) override {
        return nullptr;
    }
};

// Counters shared between a factory and its jobs (jobs outlive nothing: the pool deletes them).
struct JobCounters {
    std::atomic<int> generated{0}; // generateImages calls
    std::atomic<int> emitted{0};   // imagesGenerated signals
    std::atomic<int> ran{0};       // finished runs, skipped or not
    QSemaphore gate{0};            // the first job waits here while holdFirst is set
    std::atomic<bool> holdFirst{false};
    std::atomic<bool> firstStarted{false};
};

// A job that returns small fake blobs at once (or after the gate for the first one).
class CountingGenerator : public ImagesGenerator {
public:
    CountingGenerator(const QList<int>& sizes, const std::shared_ptr<FileData>& file, JobCounters& counters)
        : ImagesGenerator(sizes, file), counters(counters) {
        connect(this, &ImagesGenerator::imagesGenerated, this, [&counters] { ++counters.emitted; },
                Qt::DirectConnection);
    }
    void run() override {
        ImagesGenerator::run();
        ++counters.ran;
    }
    GeneratedBlobs generateImages(const QString& path, const QList<int>& sizes) override {
        if (counters.holdFirst && !counters.firstStarted.exchange(true))
            counters.gate.acquire();
        ++counters.generated;
        GeneratedBlobs images;
        for (int size : sizes)
            images.blobs.append(QByteArray::number(size) + ":" + path.toUtf8());
        return images;
    }

private:
    JobCounters& counters;
};

class CountingFactory : public ImagesGeneratorFactory {
public:
    explicit CountingFactory(JobCounters& counters) : counters(counters) {}
    std::unique_ptr<ImagesGenerator> createImageGenerator(const QList<int>& sizes,
                                                          const std::shared_ptr<FileData>& file) override {
        return std::make_unique<CountingGenerator>(sizes, file, counters);
    }

private:
    JobCounters& counters;
};

// A model without image jobs bound to named files whose thumbnails are 80 x 60 pictures in
// distinct colours (set after binding, which puts the loading placeholder in first).
struct ThumbnailedList {
    explicit ThumbnailedList(const QString& names, const QString& states = QString())
        : files(makeFiles(names, states)) {
        model.setImagesGeneratorFactory(std::make_unique<NoJobsFactory>());
        model.setModel(files, {});
        for (int row = 0; row < files->size(); ++row) {
            QImage thumbnail(80, 60, QImage::Format_RGB32);
            thumbnail.fill(QColor::fromHsv((row * 47) % 360, 160, 200));
            files->item(row)->setThumbnail(ImageUtils::imageToBlob(thumbnail));
            files->item(row)->setThumbnailGenerated(true);
        }
    }
    ImageListViewModel model{1};
    std::shared_ptr<FilesData> files;
};

// Answers the next modal message box from inside its event loop with the button, after
// running the given step (for example a change of the list while the question is open).
inline void answerNextMessageBox(QMessageBox::StandardButton button, std::function<void()> meanwhile = {},
                                 bool* seen = nullptr) {
    QTimer::singleShot(0, [button, meanwhile, seen] {
        QMessageBox* box = nullptr;
        ASSERT_TRUE_WITHIN((box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())), 10000);
        if (seen)
            *seen = true;
        if (meanwhile)
            meanwhile();
        box->button(button)->click();
    });
}

// Saves a grab for a person to look at when TAVRIMOND_SHOTS names a folder.
inline void keepShot(QWidget& widget, const QString& name) {
    const QString folder = qEnvironmentVariable("TAVRIMOND_SHOTS");
    if (!folder.isEmpty())
        widget.grab().save(folder + "/" + name + ".png");
}

} // namespace tavrimond::testing
