// Setters of ImageData: each stores a differing value, then emits its signal and saveRequest.
#include "data/ImageData.h"

#include "data/RecordSetter.h"

namespace tavrimond {

ImageData::ImageData(QObject* parent) : QObject(parent) {
    setFiles(std::make_shared<FilesData>());
}

void ImageData::setAutoBlend(bool value) {
    RecordSetter::set(this, m_autoBlend, value, &ImageData::autoBlendChanged);
}

void ImageData::setSideImagesToBlend(int value) {
    RecordSetter::set(this, m_sideImagesToBlend, value, &ImageData::sideImagesToBlendChanged);
}

void ImageData::setTransitionCurveWeight(const QString& value) {
    RecordSetter::set(this, m_transitionCurveWeight, value, &ImageData::transitionCurveWeightChanged);
}

void ImageData::setTransitionCurveType(const TransitionType& value) {
    RecordSetter::set(this, m_transitionCurveType, value, &ImageData::transitionCurveTypeChanged);
}

void ImageData::setFiles(const std::shared_ptr<FilesData>& files) {
    if (m_files == files)
        return;
    // The replaced child may live on in a panel; its edits must no longer mark the project.
    if (m_files)
        disconnect(m_files.get(), &FilesData::saveRequest, this, &ImageData::saveRequest);
    m_files = files;
    if (m_files)
        connect(m_files.get(), &FilesData::saveRequest, this, &ImageData::saveRequest);
}

} // namespace tavrimond
