// Accumulates one view into rows of the canvas: each pixel of a weighted column becomes its
// colour plus weight x the view's colour, resampled to the window by nearest neighbour. Several
// runnables share one pass and take blocks of rows from it until none is left.
#pragma once

#include "common/StatusController.h"
#include "interlacer/Canvas.h"

#include <QRunnable>
#include <QString>

#include <atomic>
#include <mutex>
#include <vector>

class InterlaceRunnable : public QRunnable {
public:
    // A window column whose weight for the view is worth reading the view.
    struct Column {
        unsigned int offset; // from the left edge of the written region
        unsigned int source; // view column
        double weight;
    };

    // What the runnables of one view share; read only but for the row counter and the error.
    struct Pass {
        Canvas* canvas = nullptr;
        const Image* view = nullptr;
        // The canvas region written: the window clipped to the canvas.
        unsigned int x = 0;
        unsigned int y = 0;
        unsigned int width = 0;
        unsigned int height = 0;
        unsigned int windowY = 0;
        double rowScale = 0.0; // view rows per window row
        std::vector<Column> columns;
        // Rows start from black: the first view of a window.
        bool clear = false;
        unsigned int rowsPerBlock = 1;
        // Looked at between blocks of rows, so that a cancelled pass stops early.
        const StatusController* controller = nullptr;
        std::atomic<bool> interrupted{false};

        std::atomic<unsigned int> nextRow{0};
        std::atomic<bool> failed{false};
        std::mutex errorMutex;
        QString error;

        void fail(const QString& message);
    };

    explicit InterlaceRunnable(Pass& pass);
    void run() override;

private:
    bool accumulate();

    Pass& pass;
};
