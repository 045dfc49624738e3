// Shared helpers of the depth tests: the tiny test models and small images and status recorders.
#pragma once

#include "common/Status.h"
#include "common/StatusController.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMutex>
#include <QString>

#include <memory>
#include <vector>

namespace tavrimond {

namespace DepthTestSupport {

// A test model written by models/make_test_models.py, beside this file.
inline QString modelPath(const QString& name) {
    return QStringLiteral(TAVRIMOND_TESTS_SOURCE_DIR "/depth/models/") + name + QStringLiteral(".onnx");
}

// Collects every status a controller sends, from whichever thread sends it.
class StatusRecorder {
public:
    explicit StatusRecorder(const std::shared_ptr<StatusController>& controller) {
        QObject::connect(controller.get(), &StatusController::status, controller.get(),
                         [this](const Status& s) {
                             QMutexLocker lock(&mutex);
                             statuses.push_back(s);
                         },
                         Qt::DirectConnection);
    }

    std::vector<Status> all() const {
        QMutexLocker lock(&mutex);
        return statuses;
    }

    QStringList messages() const {
        QStringList list;
        for (const Status& s : all())
            list << s.getMessage();
        return list;
    }

    QStringList descriptions() const {
        QStringList list;
        for (const Status& s : all())
            list << s.getDescription();
        return list;
    }

private:
    mutable QMutex mutex;
    std::vector<Status> statuses;
};

// Every pixel of `a` equals the same pixel of `b` (sizes and formats compared too).
inline bool samePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.format() != b.format())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

} // namespace DepthTestSupport

} // namespace tavrimond
