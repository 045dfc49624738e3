// The focus tool of the thumbnail preview: a cross on the print page chooses the point kept in
// focus and a handle on a ruler along the left edge of the visible part chooses the blur amount.
// Both live in the project's refocus settings; letting go of the cross or the handle marks every
// refocused image as outdated and announces the new parameters.
#pragma once

#include "data/FocusToolValidator.h"
#include "data/Observer.h"
#include "data/ProjectData.h"
#include "tavrimond/gui/previews/ImageWidgetPlugin.h"
#include "tavrimond/gui/previews/PluginDrawingUtils.h"
#include "tavrimond/gui/tools/PagePoint.h"
#include "tavrimond/gui/tools/PageViewMapping.h"
#include "tavrimond/gui/tools/ToolPointer.h"

#include <QPoint>
#include <QPointF>
#include <QSizeF>

#include <memory>

namespace tavrimond {

class BokehPlugin : public ImageWidgetPlugin, public Observer<ProjectData> {
    Q_OBJECT

public:
    using Location2D = PagePoint;
    enum GrabState { CROSS_GRABBED = 0, RULER_GRABBED = 1, IDLE = 2 };

    static constexpr int GRAB_RADIUS = 64;
    static constexpr int RULER_WIDTH = 21;

    explicit BokehPlugin(QObject* parent = nullptr);

    void setEnabled(bool value) override;
    void paint(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool isValid() const override;
    // The ruler's column: see rulerArea().
    int leftStripWidth() const override;
    // The validator's messages under the title "Focus Tool requirements".
    ValidationErrors getErrors() const override;
    void setModel(const std::shared_ptr<ProjectData>& model) override;

    // Validates again and repaints.
    void reset();

    // The normalised cross location and the blur, or the centre and 0 without a project.
    void getCurrentFocusParameters(QPointF& point, float& blur) const;
    // The normalised focus point and the blur that the refocus settings hold: the centre where a
    // coordinate is not a finite number, 0 where the blur is not.
    static void readFocusParameters(const BokehData& bokeh, QPointF& point, float& blur);
    // The whole page in inches, or 0 x 0 without a project.
    QSizeF getPrintSize() const;

    // Mappings between the page (inches), the content area (0 .. 1) and the host's pixels.
    QPointF locationToNormalized(const Location2D& location) const;
    Location2D normalizedToLocation(const QPointF& point) const;
    QPoint locationToPoint(const Location2D& location) const;
    bool isNearCross() const;
    double getBlurControllerValue(QMouseEvent* event) const;
    static double distance(const QPoint& a, const QPoint& b);

    QAction* getControlsAction() const { return controlsAction; }
    Location2D getCrossLocation() const { return crossLocation; }
    float getBlurValue() const { return blurValue; }
    GrabState getGrabState() const { return grabState; }

    // The ruler's labelled ticks over the visible part: 0 below the bottom row up to 100 at the top.
    static QList<RulerMarker> rulerMarkers(const QRect& view);
    // The handle's height for a blur amount and its label "Blur", a line break and the percentage.
    static int handlePosition(const QRect& view, float blur);
    static QString blurLabel(float blur);
    // The column along the left edge of the view that the ruler, its handle and the handle's
    // widest label take at any height.
    static QRect rulerArea(const QRect& view);

signals:
    void focusParametersChanged(QPointF normalizedPoint, float blurRadius);
    void controlsToggled(bool visible);

public slots:
    void onBlurAmountChanged();
    void onFocusPointChanged();
    void onPrintDataChanged();

private:
    // The page as the image widget shows it now.
    PageViewMapping viewMapping() const;
    void createActions();
    void loadFromModel();
    void updateCrossLocation();
    void resetBokeh();
    void updateBokehData(const QPointF& point, float blur);

    std::shared_ptr<ProjectData> project;
    FocusToolValidator validator;
    Location2D crossLocation;
    Location2D dragStartLocation;
    Location2D dragOffset;
    ToolPointer pointer;
    GrabState grabState = IDLE;
    float blurValue = 0;
    QAction* separatorAction = nullptr;
    QAction* controlsAction = nullptr;
};

} // namespace tavrimond
