// Shared fixtures of the overlay-tool tests: a project with a print of chosen values and files,
// an image widget showing a plain page pixmap centred in it, and helpers to render and save.
#pragma once

#include "data/FilesData.h"
#include "data/ProjectData.h"
#include "tavrimond/gui/previews/ImageWidget.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QWheelEvent>

#include <memory>

namespace tavrimond::tooltest {

struct PrintValues {
    QString opticalPitch = "60.5";
    QString resolution = "600";
    QString width = "4";
    QString height = "3";
    QString marginWidth = "0";
    QString marginHeight = "0";
    bool outsideMargins = false; // margins added around the size instead of taken from it
    bool vertical = true;
    int files = 2;
    int disabledAtEnds = 0; // disables this many files at each end of the list
};

inline std::shared_ptr<ProjectData> makeProject(const PrintValues& values = {}) {
    auto project = std::make_shared<ProjectData>();
    auto print = project->print();
    print->setOpticalPitch(values.opticalPitch);
    print->setHorizontalResolution(values.resolution);
    print->setVerticalResolution(values.resolution);
    print->setWidth(values.width);
    print->setHeight(values.height);
    print->setMarginWidth(values.marginWidth);
    print->setMarginHeight(values.marginHeight);
    print->setMarginsPosition(values.outsideMargins ? MarginsPositionData::OUTSIDE : MarginsPositionData::INSIDE);
    print->setLensOrientation(values.vertical ? LensOrientationData::VERTICAL : LensOrientationData::HORIZONTAL);
    auto files = print->image()->files();
    for (int i = 0; i < values.files; ++i) {
        auto file = std::make_shared<FileData>();
        file->setFileName(QString("view%1.png").arg(i));
        file->setFilePath(QString("/nonexistent/view%1.png").arg(i));
        if (i < values.disabledAtEnds || i >= values.files - values.disabledAtEnds)
            file->setEnabled(false);
        files->append(file);
    }
    project->simulation()->setInterlacingDistance("20");
    project->simulation()->setAngleOfView("30");
    return project;
}

constexpr QRgb PAGE_GRAY = 0xff808080;

// An image widget of the widget size showing a plain gray pixmap of the pixmap size, centred.
inline std::unique_ptr<ImageWidget> makeHost(QSize widget = QSize(500, 400), QSize pixmap = QSize(400, 300),
                                             QRgb colour = PAGE_GRAY) {
    auto host = std::make_unique<ImageWidget>();
    host->resize(widget);
    host->setAlignment(Qt::AlignCenter);
    QImage image(pixmap, QImage::Format_RGB32);
    image.fill(colour);
    host->setPixmap(QPixmap::fromImage(image));
    return host;
}

inline QImage render(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Screenshots for a person to look at, in one folder under the temporary location.
inline void saveShot(const QImage& image, const QString& name) {
    const QString folder = QDir::temp().filePath("tavrimond-tool-shots");
    QDir().mkpath(folder);
    image.save(QDir(folder).filePath(name));
}

inline int gray(QRgb pixel) { return qGray(pixel); }

// Mouse and wheel events delivered straight to a widget, at a local position.
inline void sendMouse(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButton button = Qt::LeftButton,
                      Qt::MouseButtons held = Qt::LeftButton) {
    QMouseEvent event(type, QPointF(local), QPointF(target->mapToGlobal(local)), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

inline bool sendWheel(QWidget* target, QPoint local, int deltaY, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWheelEvent wheel(QPointF(local), QPointF(target->mapToGlobal(local)), QPoint(), QPoint(0, deltaY), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
    return wheel.isAccepted();
}

} // namespace tavrimond::tooltest
