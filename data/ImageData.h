// Image-sequence settings of the print: blending of neighbouring views and the list of
// source images.
#pragma once

#include "data/FilesData.h"
#include "data/TransitionType.h"

#include <QObject>
#include <QString>

#include <memory>

namespace tavrimond {

class ImageData : public QObject {
    Q_OBJECT

public:
    explicit ImageData(QObject* parent = nullptr);

    bool autoBlend() const { return m_autoBlend; }
    int sideImagesToBlend() const { return m_sideImagesToBlend; }
    QString transitionCurveWeight() const { return m_transitionCurveWeight; }
    TransitionType transitionCurveType() const { return m_transitionCurveType; }

    void setAutoBlend(bool value);
    void setSideImagesToBlend(int value);
    void setTransitionCurveWeight(const QString& value);
    void setTransitionCurveType(const TransitionType& value);

    std::shared_ptr<FilesData> files() const { return m_files; }

    // Attach a file list (the project-file reader does so) and forward its saveRequest.
    void setFiles(const std::shared_ptr<FilesData>& files);

signals:
    void saveRequest();
    void autoBlendChanged();
    void transitionCurveWeightChanged();
    void transitionCurveTypeChanged();
    void sideImagesToBlendChanged();

private:
    bool m_autoBlend{true};
    int m_sideImagesToBlend{0};
    QString m_transitionCurveWeight{"1"};
    TransitionType m_transitionCurveType{TransitionType::SMOOTH};
    std::shared_ptr<FilesData> m_files;
};

} // namespace tavrimond
