// Refocus settings: blur amount and the point kept in focus (fractions of the picture).
#pragma once

#include "data/Position2DData.h"

#include <QObject>
#include <QString>

#include <memory>

namespace tavrimond {

class BokehData : public QObject {
    Q_OBJECT

public:
    explicit BokehData(QObject* parent = nullptr);

    QString blurAmount() const { return m_blurAmount; }
    Position2DData focusPoint() const { return m_focusPoint; }

    void setBlurAmount(const QString& value);
    void setFocusPoint(const Position2DData& value);

signals:
    void saveRequest();
    void blurAmountChanged();
    void focusPointChanged();

private:
    QString m_blurAmount{"0.0"};
    Position2DData m_focusPoint{"0.5", "0.5"};
};

} // namespace tavrimond
