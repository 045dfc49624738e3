// Settings of a still image of the print simulation.
#pragma once

#include "data/ImageRenderingType.h"
#include "data/SizeData.h"

#include <QObject>
#include <QString>

#include <memory>

namespace tavrimond {

// Holds the screenshot size as texts, so it can hold anything typed; ScreenshotDataValidator
// checks it.
class ScreenshotData : public QObject {
    Q_OBJECT

public:
    explicit ScreenshotData(QObject* parent = nullptr);

    SizeData size() const { return m_size; }
    ImageRenderingType renderingType() const { return m_renderingType; }

    void setSize(const SizeData& value);
    void setRenderingType(const ImageRenderingType& value);

signals:
    void sizeChanged();
    void renderingTypeChanged();
    // Emitted after each stored change, besides that field's own signal; SimulationData forwards
    // it.
    void saveRequest();

private:
    // Both texts start empty.
    SizeData m_size;
    ImageRenderingType m_renderingType{ImageRenderingType::SINGLE_IMAGE};
};

} // namespace tavrimond
