// The 3D ruler of the anaglyph preview: two points in the space in front of and behind the print,
// each shown as a cross in the left and the right image so that through red-cyan glasses it is
// seen at its depth, labelled with that depth and, on request, the distance between the points.
// Points are dragged across the page; depth follows a parallax ruler at the left edge of the view
// or the mouse wheel, bounded by a largest parallax in lenses.
#pragma once

#include "data/DepthToolValidator.h"
#include "data/Observer.h"
#include "data/ProjectData.h"
#include "tavrimond/gui/previews/ImageWidgetPlugin.h"
#include "tavrimond/gui/previews/PluginDrawingUtils.h"
#include "tavrimond/gui/tools/PagePoint.h"
#include "tavrimond/gui/tools/PageViewMapping.h"
#include "tavrimond/gui/tools/ToolPointer.h"

#include <QList>
#include <QPoint>
#include <QString>

#include <memory>

class QTimer;

namespace tavrimond {

class PageLayout;

class DepthToolPlugin : public ImageWidgetPlugin, public Observer<ProjectData> {
    Q_OBJECT

public:
    // Inches; x to the right and y downwards from the page centre, z towards the viewer.
    struct Location3D {
        double x = 0;
        double y = 0;
        double z = 0;
    };
    using Location2D = PagePoint;
    enum GrabState { CROSS_GRABBED = 0, RULER_GRABBED = 1, WHEEL_ADJUSTING = 2, IDLE = 3 };

    // Pixels around a point's on-screen position within which it can be taken.
    static constexpr int GRAB_RADIUS = 64;
    // The ruler strip spans this many columns from the left edge of the visible part.
    static constexpr int RULER_WIDTH = 21;

    explicit DepthToolPlugin(QObject* parent = nullptr);

    void paint(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool isValid() const override;
    // The validator's messages under the title "Depth Tool requirements".
    ValidationErrors getErrors() const override;
    void setModel(const std::shared_ptr<ProjectData>& model) override;

    // Rows of the images shown on the left and on the right; -1 until the list chooses.
    void setLeftIndex(int value) { leftIndex = value; }
    void setRightIndex(int value) { rightIndex = value; }
    int getLeftIndex() const { return leftIndex; }
    int getRightIndex() const { return rightIndex; }
    // A negative value counts as 0 (no depth at all).
    void setMaxParallax(int value) { maxParallax = value < 0 ? 0 : value; }
    int getMaxParallax() const { return maxParallax; }
    void setRulerEnabled(bool value);
    bool isRulerEnabled() const { return rulerEnabled; }
    // Schedules a repaint of the host.
    void updateView();
    // Validates again and puts the points back on the print plane, halfway to the side edges.
    void reset();

    QAction* getDepthToolAction() const { return depthToolAction; }
    QAction* getResetAction() const { return resetAction; }
    QAction* getRulerAction() const { return rulerAction; }

    // Geometry (inches, lenses of parallax, ruler values -1 .. 1).
    double parallaxToDepth(double parallax) const;
    double depthToParallax(double depth) const;
    double valueToParallax(double value) const;
    double parallaxToValue(double parallax) const;
    // Where the camera of the image in that row stands, inches from the page centre.
    double cameraX(int row) const;
    // The point projected onto the print plane from the camera of the image in that row.
    Location2D findCrossProjection(const Location3D& point, int row) const;
    QPoint locationToPoint(const Location2D& location) const;
    // Applies dragOffset and depthOffset to the point, from dragStartLocation.
    void updateCrossLocation(Location3D* point);
    Location3D* findClosestCross();
    double getDepthControllerValue(QMouseEvent* event) const;
    static double distance(const Location3D& a, const Location3D& b);
    static double distance(const QPoint& a, const QPoint& b);
    // The length in the user's unit with three decimals and the unit's label.
    QString formatLength(double inches) const;

    // The labelled ticks of the parallax ruler over the visible part: every whole lens strictly
    // between -maxParallax (top) and +maxParallax (bottom).
    static QList<RulerMarker> rulerMarkers(const QRect& view, int maxParallax);
    // The ruler handle's label: "Parallax", a line break, the parallax and " lenses".
    static QString parallaxLabel(double parallax);

    const QList<Location3D>& getCrosses() const { return crosses; }
    const Location3D* getSelectedCross() const { return selectedCross; }
    GrabState getGrabState() const { return grabState; }
    double getDepthOffset() const { return depthOffset; }

private:
    // The page as the image widget shows it now.
    PageViewMapping viewMapping() const;
    void createActions();
    PageLayout layout() const;
    // The largest depth a point may take: just inside the viewing distance, where the
    // projection towards the cameras is still defined.
    double clampDepth(double z) const;

    std::shared_ptr<ProjectData> model;
    DepthToolValidator validator;
    QList<Location3D> crosses;
    Location3D* selectedCross = nullptr;
    Location3D dragStartLocation;
    Location2D dragOffset;
    double depthOffset = 0;
    ToolPointer pointer;
    QTimer* wheelTimer = nullptr;
    GrabState grabState = IDLE;
    int leftIndex = -1;
    int rightIndex = -1;
    int maxParallax = 5;
    bool rulerEnabled = false;
    QAction* depthToolAction = nullptr;
    QAction* resetAction = nullptr;
    QAction* rulerAction = nullptr;
};

} // namespace tavrimond
