// Fills one window of a print canvas from an ordered sequence of views: every column's weight
// for every view comes from the lens geometry (pixel split at cell borders, ray through its lens,
// landing point among the virtual cameras, transition curve), and the views are accumulated with
// those weights in parallel over rows, with progress and cancellation through a controller.
#pragma once

#include "common/StatusController.h"
#include "common/geometry/Window.h"
#include "interlacer/CamerasArray.h"
#include "interlacer/Canvas.h"
#include "interlacer/ImageProvider.h"
#include "interlacer/ImageWeightMatrix.h"
#include "interlacer/LightField.h"
#include "interlacer/PixelSubdivisionMatrix.h"
#include "interlacer/TransitionCurve.h"

#include <QString>

#include <algorithm>
#include <cmath>

#include <cstdint>
#include <expected>
#include <memory>
#include <vector>

namespace tavrimond {

class Interlacer {
public:
    struct Data {
        Canvas* canvas = nullptr; // not owned; must outlive the interlacer
        Window<unsigned int> window;
        std::unique_ptr<ImageWeightMatrix> weights;
        std::unique_ptr<ImageProvider> provider;
        std::unique_ptr<LightField> lightField;
        std::unique_ptr<CamerasArray> cameras;
    };

    // Rows of the window handed out as one tile, and how many tiles cover the window.
    struct TileLayout {
        unsigned int tileHeight = 0;
        unsigned int count = 0;
    };

    explicit Interlacer(Data&& data);
    ~Interlacer();
    Interlacer(const Interlacer&) = delete;
    Interlacer& operator=(const Interlacer&) = delete;

    void setPixelSubdivisionMatrix(std::unique_ptr<PixelSubdivisionMatrix> matrix);
    void setTransitionCurve(std::unique_ptr<TransitionCurve> curve);
    void setMaxThreadCount(int count);
    void setStatusController(std::shared_ptr<StatusController> controller);

    // Adds view `view`'s weight for one window column, from the pixel's rectangle in inches: the
    // curve-shaped camera weight averaged over the pixel's area.
    void populateWeights(unsigned int column, std::uint16_t view, const Rectangle& pixel);

    // Fills the window. Each column's weights over all views are made to add up to one, so that
    // identical views give the view back also where blended side images cut the camera tents
    // short, or where a hard step meets a point exactly between two cameras (both views would
    // weigh 0, or both 1); a column whose shaped weights all vanish takes the unshaped camera
    // weights, and one out of reach of every camera (a single view left between the side images)
    // is shared by the views in use. An interruption (seen before each view) is reported through the controller and
    // leaves the window black, as does a failure, whose reason is returned: a view without
    // pixels, or pixels GraphicsMagick could not hand out.
    std::expected<void, QString> interlace();

    // The weights interlace() gives every view in every window column (view-major: view v's weight
    // of column j at v x window width + j), each column adding up to one as described there;
    // empty when the controller was interrupted meanwhile.
    std::vector<double> columnWeights();

    // The columns of a window `windowWidth` wide, of which the first `width` are written, that
    // take view `view` (`viewWidth` columns wide): those whose weight is worth reading the view,
    // each reading the view column nearest its place (both end points aligned). Appended to
    // `columns`; false when there is none.
    template <class Column>
    static bool weightedColumns(const double* weights, unsigned int width, unsigned int windowWidth,
                                unsigned int viewWidth, unsigned int view, std::vector<Column>& columns) {
        // A window one column wide reads view column 0.
        const double sx = windowWidth > 1 ? double(viewWidth - 1) / double(windowWidth - 1) : 0.0;
        bool weighted = false;
        for (unsigned int j = 0; j < width; ++j) {
            const double w = weights[j];
            if (!(w > 0.001))
                continue;
            const auto column = std::min(static_cast<unsigned int>(std::round(j * sx)), viewWidth - 1);
            columns.push_back({j, column, w, view});
            weighted = true;
        }
        return weighted;
    }

    const Data& data() const { return m_data; }
    const PixelSubdivisionMatrix& subdivision() const { return *m_subdivision; }
    const TransitionCurve& curve() const { return *m_curve; }
    int maxThreadCount() const { return m_maxThreadCount; }

    static TileLayout tileLayout(unsigned int windowHeight, int threadCount);

private:
    double columnWeight(const PixelSubdivisionMatrix& scratch, std::uint16_t view, const Rectangle& pixel,
                        const TransitionCurve& curve) const;
    // The weights of every view for every window column (view-major), each column made to add
    // up to one; empty when the controller was interrupted meanwhile.
    std::vector<double> computeWeights(std::uint16_t views);
    void sendStatus(const QString& message, const QString& description, unsigned int value, Status::State state);

    std::shared_ptr<StatusController> statusController;
    Data m_data;
    std::unique_ptr<PixelSubdivisionMatrix> m_subdivision;
    std::unique_ptr<TransitionCurve> m_curve;
    int m_maxThreadCount;
};

} // namespace tavrimond
