// Overlay of the single-image preview that shades the page with the beat pattern the print will
// show when the printer's pixels per lens are not a whole number: alternating dark and light
// stripes of the beat period, centred on the page.
#pragma once

#include "data/Observer.h"
#include "data/PrintData.h"
#include "tavrimond/gui/previews/ImageWidgetPlugin.h"

#include <QList>
#include <QRect>

#include <memory>

namespace tavrimond {

class BandingsToggleAction;
class PageLayout;

class BandingsToolPlugin : public ImageWidgetPlugin, public Observer<PrintData> {
    Q_OBJECT

public:
    explicit BandingsToolPlugin(QObject* parent = nullptr);

    void paint(QPaintEvent* event) override;
    bool isValid() const override;
    // The action's messages under the title "Bandings Tool requirements".
    ValidationErrors getErrors() const override;
    void setModel(const std::shared_ptr<PrintData>& model) override;

    // Repaints the host at once.
    void reset();

    // The tool's own toggle; it holds the print section and the bandings validator.
    BandingsToggleAction* getBandingsAction() const { return bandingsAction; }

    // The beat period in inches of a sheet of the given pitch (lenses per inch) on a printer of
    // the given resolution (pixels per inch); 0 when there is no beat (a whole number of pixels
    // per lens, or a pitch or resolution that is not positive).
    static double bandingPeriod(double opticalPitch, double resolution);

    // The stripes in host-widget pixels, first (dark) band first, corners included, for a
    // pixmap of the given size centred in a widget of the given size. Empty when there is no
    // beat or no page.
    static QList<QRect> bandRectangles(double opticalPitch, double resolution, bool verticalLenses,
                                       const PageLayout& layout, QSize pixmap, QSize widget);

private:
    void createActions();

    BandingsToggleAction* bandingsAction = nullptr;
};

} // namespace tavrimond
