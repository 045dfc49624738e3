// Overlay that writes a bold text, white with a black outline, over the visible part of a
// preview: in its middle the progress of a depth-map or refocus computation, for instance, or
// along its top why the image cannot be read. Lines longer than the view are wrapped.
#pragma once

#include "tavrimond/gui/previews/ImageWidgetPlugin.h"

#include <QString>

namespace tavrimond {

class StatusMessagePlugin : public ImageWidgetPlugin {
    Q_OBJECT

public:
    // Where on the visible part the text stands.
    enum class Placement { Middle, Top };

    explicit StatusMessagePlugin(QObject* parent = nullptr);

    void paint(QPaintEvent* event) override;
    bool isValid() const override;
    ValidationErrors getErrors() const override;

    // Stores the text and repaints the host at once; an empty text draws nothing.
    void setMessage(const QString& value);
    QString getMessage() const { return message; }
    void setPlacement(Placement value);
    Placement getPlacement() const { return placement; }

    // Where a text of the given size goes to be centred on the area (corners included).
    static QRect centredRectangle(QSize text, const QRect& area);
    // Where it goes to stand centred along the area's top, a margin below it.
    static QRect topRectangle(QSize text, const QRect& area);

private:
    QString message;
    Placement placement = Placement::Middle;
};

} // namespace tavrimond
