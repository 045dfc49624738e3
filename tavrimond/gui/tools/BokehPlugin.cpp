// The focus tool: mappings, input, commit and painting.
#include "tavrimond/gui/tools/BokehPlugin.h"

#include "common/geometry/PageLayout.h"
#include "data/LayoutUtils.h"
#include "tavrimond/gui/previews/ImageWidget.h"
#include "tavrimond/gui/previews/PluginDrawingUtils.h"

#include <QApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace tavrimond {

namespace {

// Returns a value only when the whole text parses as a float and the result is finite. Anything
// else comes back empty, so callers either fall back to a default or keep their current value.
std::optional<float> parseFloat(const QString& text) {
    bool ok = false;
    const float value = text.toFloat(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Gives the fixed three-decimal text in which the refocus settings are written and compared; for
// example 0.5 becomes "0.500" and 0.12345 becomes "0.123".
QString threeDecimals(double value) { return QString::number(value, 'f', 3); }

} // namespace

BokehPlugin::BokehPlugin(QObject* parent) : ImageWidgetPlugin(parent) { createActions(); }

// Both actions start hidden and are appended to the plugin's action list, the separator first.
// Checking the controls action enables the plugin through setEnabled, which also emits
// controlsToggled.
void BokehPlugin::createActions() {
    separatorAction = new QAction(this);
    separatorAction->setSeparator(true);
    separatorAction->setVisible(false);
    controlsAction = new QAction(QIcon::fromTheme(QStringLiteral("focus-tool")), tr("Controls"), this);
    controlsAction->setObjectName(QStringLiteral("focusToolControlsAction"));
    controlsAction->setCheckable(true);
    controlsAction->setToolTip(tr("Adjust focus point and blur amount"));
    controlsAction->setVisible(false);
    actions << separatorAction << controlsAction;
    connect(controlsAction, &QAction::toggled, this, [this](bool on) { setEnabled(on); });
}

// Enables the base plugin and then announces the new state, so listeners can show or hide the
// focus controls.
void BokehPlugin::setEnabled(bool value) {
    ImageWidgetPlugin::setEnabled(value);
    emit controlsToggled(value);
}

// Every connection from the previous project's print and refocus data to this plugin is dropped
// before switching, so signals from the old project no longer reach it. Then the validator follows
// the new project, the cross and blur are reloaded from its settings, and a validation and repaint
// follow.
void BokehPlugin::setModel(const std::shared_ptr<ProjectData>& value) {
    if (project) {
        disconnect(project->print().get(), nullptr, this, nullptr);
        disconnect(project->bokeh().get(), nullptr, this, nullptr);
    }
    project = value;
    if (project) {
        connect(project->print().get(), &PrintData::dataChanged, this, &BokehPlugin::onPrintDataChanged);
        connect(project->bokeh().get(), &BokehData::blurAmountChanged, this, &BokehPlugin::onBlurAmountChanged);
        connect(project->bokeh().get(), &BokehData::focusPointChanged, this, &BokehPlugin::onFocusPointChanged);
    }
    validator.setModel(project);
    loadFromModel();
    reset();
}

// Without a project nothing is validated or painted.
void BokehPlugin::reset() {
    if (!project)
        return;
    validator.validate();
    repaint();
}

bool BokehPlugin::isValid() const { return validator.isValid(); }

// Zero without a project or host widget, so the host reserves no column for the ruler.
int BokehPlugin::leftStripWidth() const {
    if (!project || !imageWidget)
        return 0;
    return rulerArea(imageWidget->getViewport()).width();
}

ValidationErrors BokehPlugin::getErrors() const {
    ValidationErrors errors = validator.getErrors();
    errors.title = tr("Focus Tool requirements");
    return errors;
}

// Each coordinate is parsed on its own, but the centre is used unless both parse. For example, x
// "0.2" with unparsable y gives (0.5, 0.5), not (0.2, 0.5).
void BokehPlugin::readFocusParameters(const BokehData& bokeh, QPointF& point, float& blur) {
    blur = parseFloat(bokeh.blurAmount()).value_or(0.0f);
    const auto x = parseFloat(bokeh.focusPoint().x());
    const auto y = parseFloat(bokeh.focusPoint().y());
    point = (x && y) ? QPointF(*x, *y) : QPointF(0.5, 0.5);
}

// The blur is written straight into blurValue. The normalised point is turned into inches from the
// page centre and clamped to the page.
void BokehPlugin::loadFromModel() {
    if (!project || !project->bokeh())
        return;
    QPointF point;
    readFocusParameters(*project->bokeh(), point, blurValue);
    crossLocation = normalizedToLocation(point);
}

// Unparsable text leaves the blur as it is. Only a parsed value that differs from the current blur
// causes a repaint.
void BokehPlugin::onBlurAmountChanged() {
    if (!project || !project->bokeh())
        return;
    const auto blur = parseFloat(project->bokeh()->blurAmount());
    if (blur && *blur != blurValue) {
        blurValue = *blur;
        repaint();
    }
}

// Both coordinates must parse, otherwise the cross stays where it is. A repaint happens only when
// the mapped location actually differs from the current one.
void BokehPlugin::onFocusPointChanged() {
    if (!project || !project->bokeh())
        return;
    const auto x = parseFloat(project->bokeh()->focusPoint().x());
    const auto y = parseFloat(project->bokeh()->focusPoint().y());
    if (!x || !y)
        return;
    const Location2D location = normalizedToLocation(QPointF(*x, *y));
    if (!(location == crossLocation)) {
        crossLocation = location;
        repaint();
    }
}

void BokehPlugin::onPrintDataChanged() {
    if (!project)
        return;
    // Both mappings see the new page, so the cross keeps its place in inches, clamped.
    const QPointF normalized = locationToNormalized(crossLocation);
    // The validator checks the changed print before the repaint, and paint draws nothing while it
    // fails.
    validator.validate();
    crossLocation = normalizedToLocation(normalized);
    repaint();
}

void BokehPlugin::getCurrentFocusParameters(QPointF& point, float& blur) const {
    if (!project) {
        point = QPointF(0.5, 0.5);
        blur = 0;
        return;
    }
    point = locationToNormalized(crossLocation);
    blur = blurValue;
}

QSizeF BokehPlugin::getPrintSize() const {
    if (!project)
        return QSizeF(0, 0);
    const PageLayout page = LayoutUtils::convert(*project->print());
    return QSizeF(page.getTotalWidth(), page.getTotalHeight());
}

// Inches are measured from the page centre, so the content centre maps to 0.5. For example, x = -1
// on content 4 inches wide gives -0.25 + 0.5 = 0.25. Written as !(size > 0), the test also sends a
// NaN size to the centre.
QPointF BokehPlugin::locationToNormalized(const Location2D& location) const {
    if (!project)
        return QPointF(0.5, 0.5);
    const PageLayout page = LayoutUtils::convert(*project->print());
    if (!(page.getContentWidth() > 0) || !(page.getContentHeight() > 0))
        return QPointF(0.5, 0.5);
    return QPointF(float(location.x / page.getContentWidth() + 0.5), float(location.y / page.getContentHeight() + 0.5));
}

// This is the inverse of locationToNormalized, but the clamp uses the total page, not the content
// area. A point outside 0 .. 1 may therefore land in the margins but never off the page. For
// example, with content 4 and total 5, x = 1.5 gives 4 inches, which is clamped to 2.5.
BokehPlugin::Location2D BokehPlugin::normalizedToLocation(const QPointF& point) const {
    if (!project)
        return {};
    const PageLayout page = LayoutUtils::convert(*project->print());
    if (!(page.getContentWidth() > 0) || !(page.getContentHeight() > 0))
        return {};
    const double halfWidth = page.getTotalWidth() / 2;
    const double halfHeight = page.getTotalHeight() / 2;
    return {std::clamp((point.x() - 0.5) * page.getContentWidth(), -halfWidth, halfWidth),
            std::clamp((point.y() - 0.5) * page.getContentHeight(), -halfHeight, halfHeight)};
}

QPoint BokehPlugin::locationToPoint(const Location2D& location) const {
    if (!project || !imageWidget)
        return QPoint();
    const PageViewMapping mapping = viewMapping();
    // An empty page or pixmap has no pixels to map to: keep the cross at the widget's centre.
    if (!mapping.isValid())
        return QPoint(imageWidget->width() / 2, imageWidget->height() / 2);
    return mapping.toWidget(location.x, location.y);
}

// The mapping is built anew on each call from the current page, pixmap and widget sizes, so it
// follows resizes and print changes. Callers must already have checked imageWidget.
PageViewMapping BokehPlugin::viewMapping() const {
    return PageViewMapping(getPrintSize(), imageWidget->pixmap().size(), imageWidget->size());
}

double BokehPlugin::distance(const QPoint& a, const QPoint& b) { return ToolPointer::distance(a, b); }

// Compares the cross's pixel position with the pointer's last recorded position; false without a
// project.
bool BokehPlugin::isNearCross() const {
    return project && distance(locationToPoint(crossLocation), pointer.lastPosition()) < GRAB_RADIUS;
}

// The view's top row gives 1 and the row below its bottom gives 0, linear between. For example,
// with top 10, height 200 and the pointer on row 60, v is 0.25 and the result is 0.75. Rows
// outside the view clamp to 0 or 1.
double BokehPlugin::getBlurControllerValue(QMouseEvent* event) const {
    if (!imageWidget)
        return 0;
    const QRect view = imageWidget->getViewport();
    if (view.height() <= 0)
        return 0;
    const double v = (ToolPointer::row(*event) - view.top()) / double(view.height());
    return std::clamp(1 - v, 0.0, 1.0);
}

// Adds the drag offset to the location the cross had at the press, then clamps each axis to half
// the total page. For example, with a page 8 wide, start 3 and offset 2, x = 5 is clamped to 4.
void BokehPlugin::updateCrossLocation() {
    const QSizeF page = getPrintSize();
    crossLocation = {std::clamp(dragStartLocation.x + dragOffset.x, -page.width() / 2, page.width() / 2),
                     std::clamp(dragStartLocation.y + dragOffset.y, -page.height() / 2, page.height() / 2)};
}

// A press with any button other than the left one only repaints. The ruler is tested first, so a
// press on the ruler over the cross grabs the ruler, and the blur jumps to the pressed height at
// once. A press that hits neither leaves grabState unchanged.
void BokehPlugin::mousePressEvent(QMouseEvent* event) {
    if (!project || !imageWidget)
        return;
    if (event->button() != Qt::LeftButton) {
        repaint();
        return;
    }
    pointer.press(*imageWidget);
    if (ToolPointer::onRuler(imageWidget->getViewport(), RULER_WIDTH, *event)) {
        grabState = RULER_GRABBED;
        ToolPointer::hold(*imageWidget);
        blurValue = float(getBlurControllerValue(event));
    } else if (isNearCross()) {
        grabState = CROSS_GRABBED;
        ToolPointer::hold(*imageWidget);
        dragStartLocation = crossLocation;
        dragOffset = {};
    }
    repaint();
}

void BokehPlugin::mouseMoveEvent(QMouseEvent* event) {
    if (!project || !imageWidget)
        return;
    if (!pointer.move(*event))
        return;
    const bool leftHeld = event->buttons() & Qt::LeftButton;
    // The converted travel replaces dragOffset rather than adding to it, and updateCrossLocation
    // adds it to the location recorded at the press.
    if (grabState == CROSS_GRABBED && leftHeld) {
        // A page or pixmap without size gives no travel rather than a division by zero.
        if (const PageViewMapping mapping = viewMapping(); mapping.isValid()) {
            const QPointF travel = mapping.travelOnPage(pointer.travel(*imageWidget));
            dragOffset = {travel.x(), travel.y()};
        }
        updateCrossLocation();
    } else if (grabState == RULER_GRABBED && leftHeld) {
        blurValue = float(getBlurControllerValue(event));
    } else if (grabState == IDLE) {
        imageWidget->setCursor(Qt::ArrowCursor);
    }
    imageWidget->update();
}

// Only a release that ends a grab commits anything. The point and blur are compared as the
// three-decimal text that would be stored, so a change below half a thousandth counts as
// unchanged. On a real change, every image's refocused result is reset before the new values are
// written and the signal is emitted.
void BokehPlugin::mouseReleaseEvent(QMouseEvent*) {
    if (!project || !imageWidget)
        return;
    ToolPointer::letGo(*imageWidget);
    if (grabState == CROSS_GRABBED || grabState == RULER_GRABBED) {
        const QPointF normalized = locationToNormalized(crossLocation);
        const auto bokeh = project->bokeh();
        // A click that changes neither the point nor the blur keeps the refocused images.
        const bool unchanged = bokeh && bokeh->blurAmount() == threeDecimals(blurValue) &&
                               bokeh->focusPoint() ==
                                   Position2DData(threeDecimals(normalized.x()), threeDecimals(normalized.y()));
        if (!unchanged) {
            resetBokeh();
            updateBokehData(normalized, blurValue);
            emit focusParametersChanged(normalized, blurValue);
        }
    }
    grabState = IDLE;
    repaint();
}

// Marks each file's refocused image as not generated and puts the original image in its place. The
// project must be set; the only caller has already checked it.
void BokehPlugin::resetBokeh() {
    const auto files = project->print()->image()->files();
    for (const auto& file : *files) {
        file->setBokehImageGenerated(false);
        file->setBokehImage(file->image());
    }
}

// Writes nothing when the project has no refocus settings.
void BokehPlugin::updateBokehData(const QPointF& point, float blur) {
    const auto bokeh = project->bokeh();
    if (!bokeh)
        return;
    bokeh->setBlurAmount(threeDecimals(blur));
    bokeh->setFocusPoint(Position2DData(threeDecimals(point.x()), threeDecimals(point.y())));
}

// The height h = bottom - top + 1 is split into truncated quarters, and the 0 marker sits one row
// below the bottom. For example, top 0 and bottom 99 give h = 100 and markers at rows 100, 75, 50,
// 25 and 0.
QList<RulerMarker> BokehPlugin::rulerMarkers(const QRect& view) {
    const int top = view.top();
    const int bottom = view.bottom();
    const int h = bottom - top + 1;
    return {{bottom + 1, QStringLiteral("0")},
            {top + int(std::trunc(h * 0.75)), QStringLiteral("25")},
            {top + int(std::trunc(h * 0.5)), QStringLiteral("50")},
            {top + int(std::trunc(h * 0.25)), QStringLiteral("75")},
            {top, QStringLiteral("100")}};
}

// Uses the same scale as rulerMarkers: blur 0 sits one row below the bottom and blur 1 at the top.
// For example, top 0, bottom 99 and blur 0.3 give 100 - 30 = 70.
int BokehPlugin::handlePosition(const QRect& view, float blur) {
    const int h = view.bottom() - view.top() + 1;
    return view.bottom() + 1 - int(std::trunc(float(h) * blur));
}

// The percentage is truncated, so a blur of 0.999 shows 99.
QString BokehPlugin::blurLabel(float blur) {
    return QStringLiteral("Blur\n%1").arg(int(std::trunc(100.0f * blur)));
}

QRect BokehPlugin::rulerArea(const QRect& view) {
    QFont font = QApplication::font();
    font.setWeight(QFont::Bold);
    // The handle's label stands right of its arrow, outlined one pixel around, and moves with
    // the blur: its widest text at its farthest place bounds the column.
    const QRect label = PluginDrawingUtils::findTextRectangle(blurLabel(1.0f), font, Qt::AlignLeft);
    // The column is at least one pixel wider than the ruler. The extra 2 leaves room for the
    // one-pixel outline on each side of the label.
    const int width =
        std::max(RULER_WIDTH + 1, PluginDrawingUtils::RULER_HANDLE_LABEL_OFFSET + label.width() + 2);
    return QRect(view.left(), view.top(), width, view.height());
}

// Nothing is drawn while the validator reports a problem. The grab circle shows only when idle
// with the pointer near the cross, and the cross itself is drawn without a label.
void BokehPlugin::paint(QPaintEvent*) {
    if (!project || !imageWidget || !validator.isValid())
        return;
    QPainter painter(imageWidget);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QFont font = QApplication::font();
    font.setWeight(QFont::Bold);
    painter.setFont(font);

    const QPoint cross = locationToPoint(crossLocation);
    const QRect view = imageWidget->getViewport();
    if (isNearCross() && grabState == IDLE)
        PluginDrawingUtils::drawSelectionCircle(painter, cross.x(), cross.y(), GRAB_RADIUS, QColor(0, 0, 0, 64),
                                                Qt::white);
    PluginDrawingUtils::drawCross(painter, cross.x(), cross.y(), QString(), Qt::black, Qt::white, true);
    PluginDrawingUtils::drawToolRuler(painter, view, RULER_WIDTH,
                                      imageWidget->palette().color(QPalette::Current, QPalette::Base),
                                      rulerMarkers(view), handlePosition(view, blurValue), blurLabel(blurValue));
    painter.end();
}

} // namespace tavrimond
