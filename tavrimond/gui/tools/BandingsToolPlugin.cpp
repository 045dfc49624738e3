// Expected bandings drawn over the page preview.
#include "tavrimond/gui/tools/BandingsToolPlugin.h"

#include "common/geometry/PageLayout.h"
#include "data/LayoutUtils.h"
#include "data/NumberUtils.h"
#include "tavrimond/gui/previews/ImageWidget.h"
#include "tavrimond/gui/tools/BandingsToggleAction.h"

#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace tavrimond {

namespace {

// Nearest integer, halves away from zero.
long long nearest(double value) { return std::llround(value); }

// Below this difference from a whole number of pixels per lens the beat period would exceed
// any printable page by orders of magnitude: treat it as no beat at all.
constexpr double WHOLE_PIXELS_TOLERANCE = 1e-9;

} // namespace

BandingsToolPlugin::BandingsToolPlugin(QObject* parent) : ImageWidgetPlugin(parent) { createActions(); }

void BandingsToolPlugin::createActions() {
    bandingsAction = new BandingsToggleAction(this);
    actions.append(bandingsAction);
    // Each validation result triggers a repaint, and the check state of the button switches the
    // overlay's painting on and off.
    connect(bandingsAction, &BandingsToggleAction::dataChanged, this, &BandingsToolPlugin::reset);
    connect(bandingsAction, &QAction::toggled, this, [this](bool checked) { setEnabled(checked); });
}

void BandingsToolPlugin::setModel(const std::shared_ptr<PrintData>& model) { bandingsAction->setModel(model); }

void BandingsToolPlugin::reset() { repaint(); }

bool BandingsToolPlugin::isValid() const { return bandingsAction->isValid(); }

ValidationErrors BandingsToolPlugin::getErrors() const {
    ValidationErrors errors = bandingsAction->getErrors();
    // The validator's own title is replaced, while its messages are kept.
    errors.title = tr("Bandings Tool requirements");
    return errors;
}

// Worked example: resolution 600 and pitch 60.5 give 9.917 pixels per lens. The nearest whole
// number is 10, so the drift is 0.0826, and the period is 1/(60.5 × 0.0826) = 0.2, in the units of
// the page extent.
double BandingsToolPlugin::bandingPeriod(double opticalPitch, double resolution) {
    // Negated comparisons also reject NaN, not just zero and negative values.
    if (!(opticalPitch > 0) || !(resolution > 0))
        return 0;
    const double pixelsPerLens = resolution / opticalPitch;
    const double drift = std::abs(pixelsPerLens - double(nearest(pixelsPerLens)));
    // A whole number of pixels per lens gives no beat at all, and a non-finite drift comes from an
    // infinite ratio. Both return 0, which bandRectangles takes as "no bands".
    if (drift < WHOLE_PIXELS_TOLERANCE || !std::isfinite(drift))
        return 0;
    return 1.0 / (opticalPitch * drift);
}

QList<QRect> BandingsToolPlugin::bandRectangles(double opticalPitch, double resolution, bool verticalLenses,
                                                const PageLayout& layout, QSize pixmap, QSize widget) {
    QList<QRect> bands;
    const double period = bandingPeriod(opticalPitch, resolution);
    const double extent = verticalLenses ? layout.getTotalWidth() : layout.getTotalHeight();
    const int length = verticalLenses ? pixmap.width() : pixmap.height();
    if (!(period > 0) || !(extent > 0) || length <= 0 || pixmap.isEmpty())
        return bands;

    // k is chosen so that the 2k+1 bands centred on the page cover the whole extent. For extent 8
    // and period 3: ceil(5 × 0.5 / 3) = 1, giving 3 bands spanning -4.5 to 4.5. For extent 2 and
    // period 3: ceil(-0.17) = 0, giving one band.
    const long long k = static_cast<long long>(std::ceil((extent - period) * 0.5 / period));
    const long long count = 2 * k + 1;
    if (count <= 0)
        return bands;
    // start is the first band's lower edge, so band k spans from -0.5 to +0.5 periods and
    // straddles the page centre.
    const double start = -(double(k) + 0.5) * period;
    // Positions are measured from the widget's centre, and the pixmap is placed centred in the
    // widget, as top and left below also assume.
    const int centre = (verticalLenses ? widget.width() : widget.height()) / 2;
    const double pixelsPerInch = double(length) / extent;

    for (long long i = 0; i < count; ++i) {
        // Each edge is rounded on its own, then clamped to half the pixmap length either side of
        // the centre. With length 100, an edge at -60 becomes -50.
        const long long a = nearest((start + double(i) * period) * pixelsPerInch);
        const long long b = nearest((start + double(i + 1) * period) * pixelsPerInch);
        const int from = int(std::max<long long>(a, -(length / 2))) + centre;
        const int to = int(std::min<long long>(b, length / 2)) + centre;
        if (verticalLenses) {
            // For vertical lenses, each band is a full-height column over the pixmap. For
            // horizontal lenses, it is a full-width row.
            const int top = (widget.height() - pixmap.height()) / 2;
            bands.append(QRect(QPoint(from, top), QPoint(to, top + pixmap.height() - 1)));
        } else {
            const int left = (widget.width() - pixmap.width()) / 2;
            bands.append(QRect(QPoint(left, from), QPoint(left + pixmap.width() - 1, to)));
        }
    }
    return bands;
}

void BandingsToolPlugin::paint(QPaintEvent*) {
    const std::shared_ptr<PrintData> print = bandingsAction->model();
    // Nothing is drawn without a model, a valid print section and an image widget.
    if (!print || !bandingsAction->isValid() || !imageWidget)
        return;
    const QPixmap pixmap = imageWidget->pixmap();
    if (pixmap.isNull())
        return;

    const QList<QRect> bands =
        bandRectangles(NumberUtils::toDouble(print->opticalPitch()), NumberUtils::toDouble(print->horizontalResolution()),
                       print->lensOrientation() == LensOrientationData::VERTICAL, LayoutUtils::convert(*print),
                       pixmap.size(), imageWidget->size());
    if (bands.isEmpty())
        return;

    QPainter painter(imageWidget);
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (qsizetype i = 0; i < bands.size(); ++i) {
        // An outer band can lie wholly beyond the page edge it was clamped to.
        if (!bands[i].isValid())
            continue;
        // Bands alternate in shade: even-indexed bands are darkened by multiplying with
        // translucent black, and odd-indexed bands are lightened by screening with translucent
        // white.
        const bool dark = i % 2 == 0;
        painter.setCompositionMode(dark ? QPainter::CompositionMode_Multiply : QPainter::CompositionMode_Screen);
        painter.fillRect(bands[i], dark ? QColor(0, 0, 0, 32) : QColor(255, 255, 255, 32));
    }
    // The painter is ended explicitly once all bands are filled.
    painter.end();
}

} // namespace tavrimond
