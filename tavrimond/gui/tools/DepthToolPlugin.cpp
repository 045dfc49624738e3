// The depth ruler: geometry, input and painting.
#include "tavrimond/gui/tools/DepthToolPlugin.h"

#include "common/SessionSettings.h"
#include "common/geometry/PageLayout.h"
#include "data/LayoutUtils.h"
#include "data/LengthUnitData.h"
#include "data/NumberUtils.h"
#include "interlacer/StereoUtils.h"
#include "tavrimond/gui/previews/ImageWidget.h"
#include "tavrimond/gui/previews/PluginDrawingUtils.h"

#include <QCursor>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavrimond {

namespace {

// How close to the viewing distance a point may come, as a fraction of that distance.
constexpr double NEAREST_DEPTH_FRACTION = 0.999;

} // namespace

// Both crosses sit at the page origin until reset places them. selectedCross points into crosses,
// so that list must keep its two elements in place. The single-shot timer ends a wheel adjustment
// and restores the arrow cursor. A change of the session's length unit repaints, because the
// labels use it.
DepthToolPlugin::DepthToolPlugin(QObject* parent) : ImageWidgetPlugin(parent) {
    crosses = {Location3D{}, Location3D{}};
    selectedCross = &crosses[0];
    wheelTimer = new QTimer(this);
    wheelTimer->setSingleShot(true);
    connect(wheelTimer, &QTimer::timeout, this, [this] {
        grabState = IDLE;
        if (imageWidget)
            imageWidget->setCursor(Qt::ArrowCursor);
        repaint();
    });
    if (SessionSettings* settings = SessionSettings::instance()) {
        connect(settings, &SessionSettings::valueChanged, this, [this](const QString& key, const QVariant&) {
            if (key == SessionProperties::Options::LENGTH_UNIT)
                repaint();
        });
    }
    createActions();
}

void DepthToolPlugin::createActions() {
    depthToolAction = new QAction(QIcon::fromTheme(QStringLiteral("depth-tool")), QString(), this);
    depthToolAction->setToolTip(tr("Depth tool"));
    depthToolAction->setCheckable(true);
    resetAction = new QAction(QIcon::fromTheme(QStringLiteral("depth-tool-reset")), QString(), this);
    resetAction->setToolTip(tr("Reset"));
    resetAction->setVisible(false);
    rulerAction = new QAction(QIcon::fromTheme(QStringLiteral("measure-tool")), QString(), this);
    rulerAction->setToolTip(tr("3D Ruler"));
    rulerAction->setCheckable(true);
    rulerAction->setVisible(false);
    actions << depthToolAction << resetAction << rulerAction;

    // The plugin's own enabled state is toggled, not the action's checked state. The reset and
    // ruler actions are shown only while the tool is on.
    connect(depthToolAction, &QAction::triggered, this, [this] {
        const bool on = !isEnabled();
        setEnabled(on);
        resetAction->setVisible(on);
        rulerAction->setVisible(on);
    });
    connect(resetAction, &QAction::triggered, this, &DepthToolPlugin::reset);
    connect(rulerAction, &QAction::triggered, this, [this] { setRulerEnabled(rulerAction->isChecked()); });
}

// Drops every connection from the old model's simulation, print and file list, then connects the
// new one. A print change calls reset, which moves both crosses back to their starting places.
void DepthToolPlugin::setModel(const std::shared_ptr<ProjectData>& value) {
    if (model) {
        disconnect(model->simulation().get(), nullptr, this, nullptr);
        disconnect(model->print().get(), nullptr, this, nullptr);
        disconnect(model->print()->image()->files().get(), nullptr, this, nullptr);
    }
    model = value;
    if (model) {
        connect(model->print().get(), &PrintData::dataChanged, this, &DepthToolPlugin::reset);
        connect(model->print().get(), &PrintData::lensOrientationChanged, this, &DepthToolPlugin::reset);
        // The count of enabled images is a requirement: look again when the list changes.
        const auto* files = model->print()->image()->files().get();
        // File-list changes only revalidate, so the crosses keep their places.
        connect(files, &FilesData::endInsert, this, [this] { validator.validate(); });
        connect(files, &FilesData::endRemove, this, [this] { validator.validate(); });
        connect(files, &FilesData::endReset, this, [this] { validator.validate(); });
        connect(files, &FilesData::dataChanged, this, [this] { validator.validate(); });
    }
    validator.setModel(model);
    reset();
}

// The crosses go a quarter of the total page width left and right of centre, at depth 0. For
// example, an 8-inch page gives x = -2 and x = 2. The first cross becomes the selected one.
void DepthToolPlugin::reset() {
    if (!model)
        return;
    validator.validate();
    const double width = layout().getTotalWidth();
    crosses[0] = Location3D{-0.25 * width, 0, 0};
    crosses[1] = Location3D{0.25 * width, 0, 0};
    selectedCross = &crosses[0];
    repaint();
}

bool DepthToolPlugin::isValid() const { return validator.isValid(); }

ValidationErrors DepthToolPlugin::getErrors() const {
    ValidationErrors errors = validator.getErrors();
    errors.title = tr("Depth Tool requirements");
    return errors;
}

void DepthToolPlugin::setRulerEnabled(bool value) {
    rulerEnabled = value;
    repaint();
}

void DepthToolPlugin::updateView() {
    if (imageWidget)
        imageWidget->update();
}

PageLayout DepthToolPlugin::layout() const {
    return model ? LayoutUtils::convert(*model->print()) : PageLayout();
}

// The angle of view is converted from degrees to radians, and the depth per lens of parallax comes
// from the sheet's pitch and horizontal resolution. A factor that is not finite gives a depth of 0
// for every parallax.
double DepthToolPlugin::parallaxToDepth(double parallax) const {
    if (!model)
        return 0;
    const auto print = model->print();
    const double angle = NumberUtils::toDouble(model->simulation()->angleOfView()) * std::numbers::pi / 180.0;
    const double f = StereoUtils::lenticularDepthOfField(NumberUtils::toDouble(print->opticalPitch()),
                                                         NumberUtils::toDouble(print->horizontalResolution()), angle);
    return std::isfinite(f) ? parallax * f : 0;
}

// Divides by the depth of one lens of parallax; when that depth is 0 the result is 0 rather than a
// division by zero.
double DepthToolPlugin::depthToParallax(double depth) const {
    const double f = parallaxToDepth(1);
    return f != 0 ? depth / f : 0;
}

// Ruler values from -1 to 1 scale to plus or minus maxParallax lenses. For example, maxParallax 3
// and value 0.5 give 1.5 lenses.
double DepthToolPlugin::valueToParallax(double value) const { return maxParallax * value; }

double DepthToolPlugin::parallaxToValue(double parallax) const {
    return maxParallax != 0 ? parallax / maxParallax : 0;
}

double DepthToolPlugin::cameraX(int row) const {
    if (!model)
        return 0;
    const double angle = NumberUtils::toDouble(model->simulation()->angleOfView()) * std::numbers::pi / 180.0;
    const double distance = NumberUtils::toDouble(model->simulation()->interlacingDistance());
    const double base = StereoUtils::simplifiedStereoBase(angle, distance);
    // The cameras stand evenly over the viewing zone, one per enabled image in list order;
    // a disabled row sits halfway between the enabled images around it.
    const auto files = model->print()->image()->files();
    int enabled = 0;
    double position = -1;
    for (qsizetype i = 0; i < files->size(); ++i) {
        const bool on = files->item(int(i))->isEnabled();
        if (i == row)
            position = on ? enabled : enabled - 0.5;
        if (on)
            ++enabled;
    }
    // Fewer than two enabled images spread over nothing (the validator refuses that state),
    // and a row outside the list has no camera: both stay in the middle.
    if (enabled < 2 || position < -0.5)
        return 0;
    // For example, with files enabled, disabled, enabled, row 1 gets position 0.5 of 1, which
    // gives 0. With three enabled images, row 2 gets (1 - 0.5) * base = 0.5 * base.
    return (position / (enabled - 1) - 0.5) * base;
}

// Caps depth just short of the viewing distance so that distance - z stays positive; for example,
// a distance of 20 allows at most 19.98. Without a positive distance, z is returned unchanged.
double DepthToolPlugin::clampDepth(double z) const {
    if (!model)
        return z;
    const double distance = NumberUtils::toDouble(model->simulation()->interlacingDistance());
    return distance > 0 ? std::min(z, distance * NEAREST_DEPTH_FRACTION) : z;
}

// Projects the point through the camera of the given row onto the page plane, moving x away from
// that camera. For example, with x 0, camera at 1, z 5 and distance 20, the result is 0 - 1 * 5 /
// 15 = -0.333. A point at depth 0 projects onto itself, and y never changes.
DepthToolPlugin::Location2D DepthToolPlugin::findCrossProjection(const Location3D& point, int row) const {
    if (!model)
        return {point.x, point.y};
    const double distance = NumberUtils::toDouble(model->simulation()->interlacingDistance());
    const double z = clampDepth(point.z);
    if (distance - z == 0)
        return {point.x, point.y};
    return {point.x - (cameraX(row) - point.x) * z / (distance - z), point.y};
}

QPoint DepthToolPlugin::locationToPoint(const Location2D& location) const {
    if (!model || !imageWidget)
        return QPoint();
    const PageViewMapping mapping = viewMapping();
    if (!mapping.isValid())
        return QPoint();
    // An invalid mapping gives the default point rather than the widget centre.
    return mapping.toWidget(location.x, location.y);
}

PageViewMapping DepthToolPlugin::viewMapping() const {
    const PageLayout page = layout();
    return PageViewMapping(QSizeF(page.getTotalWidth(), page.getTotalHeight()), imageWidget->pixmap().size(),
                           imageWidget->size());
}

// The target depth (start z + depthOffset) becomes parallax, is clamped to the ruler's range, and
// is turned back into a capped depth. depthOffset is then rewritten to match, so later steps start
// from the clamped value. As depth changes, x moves toward the midpoint of the two viewing
// cameras. For example, with x 2, midpoint 0, start gap 20 and depth up by 5, x becomes 2 - 2 / 20
// * 5 = 1.5.
void DepthToolPlugin::updateCrossLocation(Location3D* point) {
    if (!model || !point)
        return;
    const double distance = NumberUtils::toDouble(model->simulation()->interlacingDistance());
    const double centreX = (cameraX(leftIndex) + cameraX(rightIndex)) * 0.5;
    const double parallax = std::clamp(depthToParallax(dragStartLocation.z + depthOffset), double(-maxParallax),
                                       double(std::max(maxParallax, 0)));
    const double z = clampDepth(parallaxToDepth(parallax));
    depthOffset = z - dragStartLocation.z;
    const double x = dragStartLocation.x + dragOffset.x;
    const double startGap = distance - dragStartLocation.z;
    point->x = startGap != 0 ? x - (x - centreX) / startGap * (z - dragStartLocation.z) : x;
    point->y = dragStartLocation.y + dragOffset.y;
    point->z = z;
}

// The cross whose on-screen midpoint between its two projections lies nearest the last pointer
// position is chosen, but only within GRAB_RADIUS pixels. Otherwise the result is null, and on a
// tie the first cross wins.
DepthToolPlugin::Location3D* DepthToolPlugin::findClosestCross() {
    Location3D* closest = nullptr;
    double best = GRAB_RADIUS;
    for (Location3D& cross : crosses) {
        const Location2D left = findCrossProjection(cross, leftIndex);
        const Location2D right = findCrossProjection(cross, rightIndex);
        const QPoint middle = locationToPoint({(left.x + right.x) * 0.5, (left.y + right.y) * 0.5});
        const double d = distance(middle, pointer.lastPosition());
        if (d < best) {
            best = d;
            closest = &cross;
        }
    }
    return closest;
}

// The view's top row maps to -1, its middle to 0 and its bottom to 1. For example, with top 0 and
// height 200, row 150 gives (300 - 200) / 200 = 0.5.
double DepthToolPlugin::getDepthControllerValue(QMouseEvent* event) const {
    if (!imageWidget)
        return 0;
    const QRect view = imageWidget->getViewport();
    const double h = view.height();
    if (h <= 0)
        return 0;
    return std::clamp((2 * (ToolPointer::row(*event) - view.top()) - h) / h, -1.0, 1.0);
}

// Straight-line distance in inches, shown as the 3D ruler's label.
double DepthToolPlugin::distance(const Location3D& a, const Location3D& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

double DepthToolPlugin::distance(const QPoint& a, const QPoint& b) { return ToolPointer::distance(a, b); }

QString DepthToolPlugin::formatLength(double inches) const {
    const SessionSettings* settings = SessionSettings::instance();
    const QString name = settings ? settings->value(SessionProperties::Options::LENGTH_UNIT).toString() : QString();
    const auto unit = LengthUnitData::getByName(name);
    return QString::number(unit.fromInches(inches), 'f', 3) + QStringLiteral(" ") + unit.label();
}

// Markers run from 1 - maxParallax to maxParallax - 1 lenses on the same scale as the handle, so 0
// sits at mid-height and the two ends get no marker. For example, maxParallax 2 with top 0 and
// height 100 gives rows 25, 50 and 75. A maxParallax of 0 or less gives no markers and no
// division.
QList<RulerMarker> DepthToolPlugin::rulerMarkers(const QRect& view, int maxParallax) {
    QList<RulerMarker> markers;
    const double h = view.height();
    for (int i = 1 - maxParallax; i <= maxParallax - 1; ++i)
        markers.append({int(std::lround(view.top() + h * 0.5 * (double(i) / maxParallax + 1))), QString::number(i)});
    return markers;
}

QString DepthToolPlugin::parallaxLabel(double parallax) {
    return QStringLiteral("Parallax\n") + QString::number(parallax, 'f', 3) + QStringLiteral(" lenses");
}

// Any wheel adjustment timer is stopped. A press on the ruler grabs the selected cross; otherwise
// the nearest cross within reach becomes selected and is grabbed. Either grab records the start
// location and zeroes both offsets.
void DepthToolPlugin::mousePressEvent(QMouseEvent* event) {
    if (!model || !imageWidget)
        return;
    if (event->button() != Qt::LeftButton) {
        repaint();
        return;
    }
    wheelTimer->stop();
    pointer.press(*imageWidget);
    Location3D* grabbed = nullptr;
    if (ToolPointer::onRuler(imageWidget->getViewport(), RULER_WIDTH, *event)) {
        grabState = RULER_GRABBED;
        grabbed = selectedCross;
    } else if (Location3D* closest = findClosestCross()) {
        selectedCross = closest;
        grabState = CROSS_GRABBED;
        grabbed = closest;
    }
    if (grabbed) {
        ToolPointer::hold(*imageWidget);
        dragStartLocation = *grabbed;
        depthOffset = 0;
        dragOffset = {};
    }
    repaint();
}

void DepthToolPlugin::mouseMoveEvent(QMouseEvent* event) {
    if (!model || !imageWidget)
        return;
    if (!pointer.move(*event))
        return;
    const bool leftHeld = event->buttons() & Qt::LeftButton;
    // The lateral offset is taken only when the pixmap is present, but the depth is still clamped
    // by updateCrossLocation.
    if (grabState == CROSS_GRABBED && leftHeld) {
        if (!imageWidget->pixmap().isNull()) {
            const QPointF travel = viewMapping().travelOnPage(pointer.travel(*imageWidget));
            dragOffset = {travel.x(), travel.y()};
        }
        updateCrossLocation(selectedCross);
    } else if (grabState == RULER_GRABBED && leftHeld) {
        // Depth is linear in parallax, so the offset makes the new parallax equal value *
        // maxParallax, and the handle follows the pointer's row. For example, with maxParallax 4
        // and a start of 1 lens (value 0.25), the pointer at value 0.5 adds 1 lens, for 2 in
        // total.
        const double value = getDepthControllerValue(event);
        depthOffset =
            parallaxToDepth(valueToParallax(value - parallaxToValue(depthToParallax(dragStartLocation.z))));
        updateCrossLocation(selectedCross);
    } else {
        // Any other move, including one during a wheel adjustment, ends the adjustment and returns
        // to idle.
        wheelTimer->stop();
        grabState = IDLE;
        imageWidget->setCursor(Qt::ArrowCursor);
    }
    imageWidget->update();
}

void DepthToolPlugin::mouseReleaseEvent(QMouseEvent*) {
    if (!model || !imageWidget)
        return;
    ToolPointer::letGo(*imageWidget);
    if (grabState == RULER_GRABBED) {
        // The pointer reappears on the ruler column where the drag began.
        QCursor::setPos(imageWidget->mapToGlobal(pointer.pressPosition()).x(), QCursor::pos().y());
    }
    grabState = IDLE;
    repaint();
}

// Without a cross in reach, the wheel only repaints. From idle or a running wheel adjustment, each
// event records the cross's current location as a new start and restarts the one-second timer, so
// steps accumulate in the point itself. During a drag, the step is added to the drag's depth
// offset instead.
void DepthToolPlugin::wheelEvent(QWheelEvent* event) {
    if (!model || !imageWidget)
        return;
    Location3D* point = findClosestCross();
    if (!point) {
        repaint();
        return;
    }
    selectedCross = point;
    double base = 0;
    if (grabState == WHEEL_ADJUSTING || grabState == IDLE) {
        grabState = WHEEL_ADJUSTING;
        imageWidget->setCursor(Qt::BlankCursor);
        wheelTimer->start(1000);
        dragStartLocation = *point;
        depthOffset = 0;
        dragOffset = {};
    } else {
        base = depthOffset;
    }
    // Pixel deltas are preferred when present. Only the sign matters: scrolling down adds 0.1 lens
    // of parallax, or 0.5 with Ctrl, and scrolling up subtracts it.
    const int delta = event->pixelDelta() != QPoint(0, 0) ? event->pixelDelta().y() : event->angleDelta().y();
    const double step = (event->modifiers() & Qt::ControlModifier) ? 0.5 : 0.1;
    depthOffset = parallaxToDepth(delta < 0 ? step : -step) + base;
    updateCrossLocation(point);
    event->accept();
    repaint();
}

// Nothing is drawn while the validator reports a problem, or without a model or host widget.
void DepthToolPlugin::paint(QPaintEvent*) {
    if (!model || !imageWidget || !validator.isValid())
        return;
    QPainter painter(imageWidget);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QFont regular;
    QFont bold = regular;
    bold.setWeight(QFont::Bold);
    painter.setFont(bold);

    // The farther point first, the nearer one on top; with equal depth the first point on top.
    const bool firstIsA = crosses[0].z < crosses[1].z;
    Location3D& a = firstIsA ? crosses[0] : crosses[1];
    Location3D& b = firstIsA ? crosses[1] : crosses[0];
    const Location3D* closest = findClosestCross();
    const QColor red(Qt::red);
    const QColor cyan(Qt::cyan);

    auto screen = [this](const Location3D& p, int row) { return locationToPoint(findCrossProjection(p, row)); };
    auto drawPoint = [&](Location3D& p) {
        const QPoint left = screen(p, leftIndex);
        const QPoint right = screen(p, rightIndex);
        const QString label = formatLength(p.z);
        // The grab circle appears only while idle, with the pointer right of the ruler strip and
        // this cross the nearest within reach.
        if (pointer.lastPosition().x() > RULER_WIDTH && grabState == IDLE && closest == &p)
            PluginDrawingUtils::drawSelectionCircle(painter, (left.x() + right.x()) / 2, (left.y() + right.y()) / 2,
                                                    GRAB_RADIUS, QColor(0, 0, 0, 64), Qt::white);
        const bool filled = selectedCross == &p;
        // Each point is drawn once per viewing camera, the right one red over cyan and the left
        // one cyan over red. It is filled only when selected.
        PluginDrawingUtils::drawCross(painter, right.x(), right.y(), label, red, cyan, filled);
        PluginDrawingUtils::drawCross(painter, left.x(), left.y(), label, cyan, red, filled);
    };

    drawPoint(a);
    // The ruler lines are drawn between the two crosses, above the farther one and beneath the
    // nearer one.
    if (rulerEnabled) {
        const QString text = formatLength(distance(a, b));
        QColor redShadow = red;
        redShadow.setAlpha(64);
        QColor cyanShadow = cyan;
        cyanShadow.setAlpha(64);
        PluginDrawingUtils::drawLine(painter, screen(a, rightIndex), screen(b, rightIndex), text, redShadow, cyan,
                                     Qt::DotLine);
        PluginDrawingUtils::drawLine(painter, screen(a, leftIndex), screen(b, leftIndex), text, cyanShadow, red,
                                     Qt::DotLine);
    }
    drawPoint(b);

    painter.setFont(regular);
    const QRect view = imageWidget->getViewport();
    const double parallax = depthToParallax(selectedCross->z);
    // The handle uses the same row formula as rulerMarkers, so it lines up with the tick of the
    // same parallax.
    const int y = int(std::lround(view.top() + view.height() * 0.5 * (parallaxToValue(parallax) + 1)));
    PluginDrawingUtils::drawToolRuler(painter, view, RULER_WIDTH,
                                      imageWidget->palette().color(QPalette::Current, QPalette::Base),
                                      rulerMarkers(view, maxParallax), y, parallaxLabel(parallax));
    painter.end();
}

} // namespace tavrimond
