// Overlay that writes a bold text, white with a black outline, in the middle of the visible part
// of a preview: the progress of a depth-map or refocus computation, for instance.
#pragma once

#include "tavrimond/gui/previews/ImageWidgetPlugin.h"

#include <QString>

namespace tavrimond {

class StatusMessagePlugin : public ImageWidgetPlugin {
    Q_OBJECT

public:
    explicit StatusMessagePlugin(QObject* parent = nullptr);

    void paint(QPaintEvent* event) override;
    bool isValid() const override;
    ValidationErrors getErrors() const override;

    // Stores the text and repaints the host at once; an empty text draws nothing.
    void setMessage(const QString& value);
    QString getMessage() const { return message; }

    // Where a text of the given size goes to be centred on the area (corners included).
    static QRect centredRectangle(QSize text, const QRect& area);

private:
    QString message;
};

} // namespace tavrimond
