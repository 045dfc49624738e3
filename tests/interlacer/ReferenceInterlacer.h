// A deliberately plain re-derivation of the interlacing formulas (page layout, lens cells and rays,
// virtual cameras, transition curve, column weights, accumulation, windows, registration strip,
// stretch) used by the tests as an independent oracle for the engine. Slow on purpose: no tables
// shared with the engine, every value recomputed from its definition in doubles.
#pragma once

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tavrimond {

namespace ref {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

// Rectangle in inches, lower-left corner (x, y), y up.
struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
};

struct Win {
    unsigned x = 0, y = 0, w = 0, h = 0;
};

// ---------------------------------------------------------------------------------------------
// Page geometry of a print in inches.
struct Page {
    double totalW = 0, totalH = 0, marginW = 0, marginH = 0, contentW = 0, contentH = 0;
};

inline Page page(double width, double height, double marginW, double marginH, bool outside) {
    Page p;
    if (width <= 0 || height <= 0)
        return p;
    if (outside) {
        p.totalW = width + 2 * marginW;
        p.totalH = height + 2 * marginH;
        p.marginW = marginW;
        p.marginH = marginH;
        p.contentW = width;
        p.contentH = height;
        return p;
    }
    const double aspect = width / height;
    const double aw = width - 2 * marginW, ah = height - 2 * marginH;
    if (aw / ah >= aspect) {
        p.contentH = ah;
        p.contentW = aspect * ah;
    } else {
        p.contentW = aw;
        p.contentH = aw / aspect;
    }
    p.totalW = width;
    p.totalH = height;
    p.marginW = (width - p.contentW) * 0.5;
    p.marginH = (height - p.contentH) * 0.5;
    return p;
}

// ---------------------------------------------------------------------------------------------
// Transfer curve of a camera weight. The weight is held within 0..1.
class Curve {
public:
    Curve(int type, double weight) : type(type == 1 ? 1 : 0), weight(std::clamp(weight, 0.0, 1.0)) {
        w2 = this->weight * this->weight;
        pts[0.0] = 0.0;
        pts[1.0] = 1.0;
        if (w2 == 0.0) {
            add(0.5, 0.0);
            add(0.5000000000000002, 1.0);
        } else if (w2 == 1.0) {
        } else if (this->type == 1) {
            add((1 - w2) / 2, 0.0);
            add((1 + w2) / 2, 1.0);
        } else {
            bezier(0, 0, w2, 0.5, 0, 1 - w2, 0.5, 1, 1 - w2, 1, 1, w2, 10);
        }
    }

    double y(double x) const {
        if (w2 == 0.0)
            return x <= 0.5 ? 0.0 : 1.0;
        auto it = pts.upper_bound(x);
        if (it == pts.end())
            return std::prev(it)->second;
        if (it == pts.begin())
            return it->second;
        auto pa = std::prev(it);
        return pa->second + (it->second - pa->second) * (x - pa->first) / (it->first - pa->first);
    }

    std::map<double, double> pts;

private:
    void add(double x, double y) {
        if (!pts.count(x))
            pts[x] = y;
    }
    static bool flat(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3) {
        const double dx = x3 - x0, dy = y3 - y0;
        const double d = std::abs((y1 - y0) * dx - (x1 - x0) * dy) + std::abs((y2 - y0) * dx - (x2 - x0) * dy);
        return d * d < 0.0001 * (dx * dx + dy * dy);
    }
    void bezier(double x0, double y0, double w0, double x1, double y1, double w1, double x2, double y2, double w2_,
                double x3, double y3, double w3, int depth) {
        const double w01 = (w0 + w1) / 2, w12 = (w1 + w2_) / 2, w23 = (w2_ + w3) / 2;
        const double w012 = (w01 + w12) / 2, w123 = (w12 + w23) / 2, wm = (w012 + w123) / 2;
        const double x01 = (w0 * x0 + w1 * x1) / (2 * w01), y01 = (w0 * y0 + w1 * y1) / (2 * w01);
        const double x12 = (w1 * x1 + w2_ * x2) / (2 * w12), y12 = (w1 * y1 + w2_ * y2) / (2 * w12);
        const double x23 = (w2_ * x2 + w3 * x3) / (2 * w23), y23 = (w2_ * y2 + w3 * y3) / (2 * w23);
        const double x012 = (w01 * x01 + w12 * x12) / (2 * w012), y012 = (w01 * y01 + w12 * y12) / (2 * w012);
        const double x123 = (w12 * x12 + w23 * x23) / (2 * w123), y123 = (w12 * y12 + w23 * y23) / (2 * w123);
        const double xm = (w012 * x012 + w123 * x123) / (2 * wm), ym = (w012 * y012 + w123 * y123) / (2 * wm);
        add(xm, ym);
        if (depth <= 0 || flat(x0, y0, x1, y1, x2, y2, x3, y3))
            return;
        bezier(x0, y0, w0, x01, y01, w01, x012, y012, w012, xm, ym, wm, depth - 1);
        bezier(xm, ym, wm, x123, y123, w123, x23, y23, w23, x3, y3, w3, depth - 1);
    }

    int type;
    double weight;
    double w2;
};

// ---------------------------------------------------------------------------------------------
// Cross-section of the lens sheet: print at z = 0, lens centres at z = L, viewer at z = d.
struct Lenses {
    double cell, angle, dist, lens, L, k;
    double lensOffset = 0, cellOffset = 0, viewer = 0;

    Lenses(double cellSize, double angleOfView, double distance) : cell(cellSize), angle(angleOfView), dist(distance) {
        L = dist * cell / (2 * dist * std::tan(angle / 2) + cell);
        k = L / dist;
        lens = (1 - k) * cell;
    }
    void viewFrom(double x, double z) {
        dist = z;
        k = L / z;
        cell = lens / (1 - k);
        cellOffset = (lensOffset - k * x) / (1 - k);
        viewer = x;
    }
    // Ray from print point x through the centre of the lens over the cell holding x:
    // origin (x, 0, 0), direction (dx, 0, dz).
    void ray(double x, double& dx, double& dz) const {
        const double n = std::round((x - cellOffset) / std::abs(cell));
        const double xc = n * std::abs(cell) + cellOffset;
        const double xl = (1 - k) * xc + k * viewer;
        dx = xl - x;
        dz = L;
    }
    struct Piece {
        double cx, area;
    };
    // The rectangle cut once at the right border of the cell holding its left edge.
    std::vector<Piece> split(const Rect& r) const {
        std::vector<Piece> out;
        const double n = std::round((r.x - cellOffset) / cell);
        const double border = (n + 0.5) * cell + cellOffset;
        const double right = r.x + r.w;
        const double cut = std::min(right, border);
        if (cut > r.x)
            out.push_back({(r.x + cut) / 2, (cut - r.x) * r.h});
        if (right > cut)
            out.push_back({(right + cut) / 2, (right - cut) * r.h});
        return out;
    }
};

// Row of virtual cameras across the viewing zone at distance `dist`, repeating every base.
struct Cameras {
    int n, side;
    double angle, dist, base, offset = 0;

    Cameras(int count, double angleOfView, double distance, int sideImages)
        : n(count), side(sideImages), angle(angleOfView), dist(distance) {
        base = 2 * dist * std::tan(angle / 2);
    }
    double weight(int i, double ox, double dx, double dz) const {
        // Landing point on the plane z = dist (normal pointing back to the print).
        const double den = -dz;
        double t = 0;
        if (std::abs(den) > std::numeric_limits<double>::epsilon()) {
            t = (-(dist - 0.0)) / den;
            if (!(t > 0))
                t = 0;
        }
        const double X = ox + t * dx;
        if (i < side || i >= n - side)
            return 0;
        const double w = base / n;
        double left = w, right = w;
        if (i == side)
            left = (2 * side + 1) * w;
        else if (i == n - side - 1)
            right = (2 * side + 1) * w;
        const double u = X - offset - base / 2 - (i + 0.5) * w - base / 2;
        const double B = std::abs(base);
        const double m = u - B * std::floor(u / B) - base / 2;
        const double r = m < 0 ? std::abs(m / left) : std::abs(m / right);
        return std::max(0.0, 1 - r);
    }
};

// ---------------------------------------------------------------------------------------------
// Pixels in doubles, stored as the engine stores them: 16-bit quanta, clamp then truncate.
inline double quantize(double v) {
    if (v > 1)
        return 1;
    if (!(v > 0))
        return 0;
    return std::floor(v * 65535.0) / 65535.0;
}

struct Raster {
    unsigned w = 0, h = 0;
    std::vector<Rgb> px;
    Raster() = default;
    Raster(unsigned width, unsigned height) : w(width), h(height), px(std::size_t(width) * height) {}
    Rgb& at(unsigned x, unsigned y) { return px[std::size_t(y) * w + x]; }
    const Rgb& at(unsigned x, unsigned y) const { return px[std::size_t(y) * w + x]; }

    static Raster fromImage(const QImage& image) {
        Raster r(image.width(), image.height());
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                r.at(x, y) = {c.redF(), c.greenF(), c.blueF()};
            }
        return r;
    }
    // A quarter turn counter-clockwise: the right column becomes the top row.
    Raster turnedCounterClockwise() const {
        Raster r(h, w);
        for (unsigned y = 0; y < r.h; ++y)
            for (unsigned x = 0; x < r.w; ++x)
                r.at(x, y) = at(w - 1 - y, x);
        return r;
    }
};

// A view: either stored pixels or a generated colour per column.
struct View {
    const Raster* pixels = nullptr;
    unsigned w = 0, h = 0;
    std::function<Rgb(unsigned)> column; // generated views: colour of a column
    Rgb at(unsigned x, unsigned y) const { return pixels ? pixels->at(x, y) : column(x); }
};

// Print canvas: pixel (x, y) covers [x / hr − cx, …) horizontally, row 0 on top.
struct Print {
    Raster raster;
    double hr, vr;
    Print(unsigned w, unsigned h, double hRes, double vRes) : raster(w, h), hr(hRes), vr(vRes) {}
    double cx() const { return raster.w / (2 * hr); }
    double cy() const { return -(double(raster.h) / (2 * vr)); }
    Rect pixel(unsigned x, unsigned y) const { return {x / hr - cx(), -cy() - (y + 1) / vr, 1 / hr, 1 / vr}; }
    Rect window(const Win& w) const {
        return {w.x / hr - cx(), -cy() - double(w.y + w.h) / vr, w.w / hr, w.h / vr};
    }
};

// Weight of view v for one pixel: mean over the pixel's area of the shaped camera weight.
inline double columnWeight(const Lenses& lf, const Cameras& cams, const Curve& curve, int subdivisions, int v,
                           const Rect& px) {
    double sum = 0;
    const double area = px.w * px.h;
    for (int j = 0; j < subdivisions; ++j) {
        const Rect sub{px.x + j * (px.w / subdivisions), px.y, px.w / subdivisions, px.h};
        for (const auto& piece : lf.split(sub)) {
            double dx, dz;
            lf.ray(piece.cx, dx, dz);
            const double c = cams.weight(v, piece.cx, dx, dz);
            const double contribution = piece.area / area * curve.y(c);
            if (contribution > 0)
                sum += contribution;
        }
    }
    return sum;
}

// The weights of every view for every column of the window, made to add up to one per column so
// that identical views give the view back: where blended side images leave the sum short, or a
// hard step meets a point exactly between two cameras (both weigh 0, or both 1), the column is
// divided by its sum; a column whose shaped weights all vanish takes the unshaped camera weights,
// and failing those, an equal share of every used view.
inline std::vector<std::vector<double>> windowWeights(const Print& print, const Win& win, std::size_t count,
                                                      const Lenses& lf, const Cameras& cams, const Curve& curve,
                                                      int subdivisions) {
    std::vector<std::vector<double>> weights(count, std::vector<double>(win.w));
    for (unsigned j = 0; j < win.w; ++j) {
        const Rect px = print.pixel(win.x + j, 0);
        double sum = 0;
        for (std::size_t v = 0; v < count; ++v)
            sum += weights[v][j] = columnWeight(lf, cams, curve, subdivisions, int(v), px);
        if (!(sum > 0)) {
            const Curve identity(1, 1.0);
            for (std::size_t v = 0; v < count; ++v)
                sum += weights[v][j] = columnWeight(lf, cams, identity, subdivisions, int(v), px);
        }
        if (!(sum > 0)) // out of every tent's reach: the used views share the column
            for (std::size_t v = 0; v < count; ++v)
                sum += weights[v][j] = int(v) >= cams.side && int(v) < int(count) - cams.side ? 1.0 : 0.0;
        if (sum > 0)
            for (std::size_t v = 0; v < count; ++v)
                weights[v][j] /= sum;
    }
    return weights;
}

// Accumulates every view into the window with its column weights, each view resampled to the
// window by nearest neighbour with both ends aligned.
inline void interlace(Print& print, const Win& win, const std::vector<View>& views, const Lenses& lf,
                      const Cameras& cams, const Curve& curve, int subdivisions) {
    for (unsigned y = win.y; y < win.y + win.h; ++y)
        for (unsigned x = win.x; x < win.x + win.w; ++x)
            print.raster.at(x, y) = {};
    const auto all = windowWeights(print, win, views.size(), lf, cams, curve, subdivisions);
    for (std::size_t v = 0; v < views.size(); ++v) {
        const std::vector<double>& weights = all[v];
        const View& view = views[v];
        const double sx = win.w > 1 ? double(view.w - 1) / double(win.w - 1) : 0.0;
        const double sy = win.h > 1 ? double(view.h - 1) / double(win.h - 1) : 0.0;
        for (unsigned r = 0; r < win.h; ++r) {
            const unsigned sr = unsigned(std::round(r * sy));
            for (unsigned j = 0; j < win.w; ++j) {
                const double w = weights[j];
                if (w <= 0.001)
                    continue;
                const unsigned sc = unsigned(std::round(j * sx));
                const Rgb c = view.at(sc, sr);
                Rgb& o = print.raster.at(win.x + j, win.y + r);
                o = {quantize(o.r + w * c.r), quantize(o.g + w * c.g), quantize(o.b + w * c.b)};
            }
        }
    }
}

// The interlacer of one window of the print, the viewer in front of the window's centre.
inline void interlaceWindow(Print& print, const Win& win, const std::vector<View>& views, double cellSize,
                            std::optional<double> lensSize, int curveType, double curveWeight, int sideImages,
                            int subdivisions) {
    const Rect r = print.window(win);
    const double cx = r.x + r.w / 2, W = r.w;
    const double angle = lensSize ? 2 * std::atan(0.5 * cellSize * *lensSize / (cellSize - *lensSize) / W)
                                  : 2 * std::atan(0.5);
    Lenses lf(cellSize, angle, W);
    lf.viewFrom(cx, W);
    Cameras cams(int(views.size()), angle, W, sideImages);
    cams.offset = cx;
    interlace(print, win, views, lf, cams, Curve(curveType, curveWeight), subdivisions);
}

// ---------------------------------------------------------------------------------------------
// Registration strip: fans of red bars under cell-wide black bars, at the centre and inside the
// margins, plus two thin black reference lines.
struct Bar {
    Rgb color;
    double width, position, shift;
};

inline std::vector<Bar> registrationBars(unsigned width, double hr, double cellSize, double marginWidth) {
    const double c = cellSize, p = 1 / hr, inches = width / hr;
    const double S = 3 * (c * c * hr) / 100;
    long lensCount = std::lround(inches / c);
    if (lensCount % 2)
        --lensCount;
    std::vector<Bar> bars;
    const Rgb red{1, 0, 0}, black{0, 0, 0};
    for (int g = 0; g < 100; ++g)
        bars.push_back({red, 0.8 * c, 0, g * S});
    bars.push_back({black, c, 0, 0});
    const double m = std::round(lensCount / 4.0);
    bars.push_back({black, 2 * p, -m * c, 0});
    bars.push_back({black, 2 * p, m * c, 0});
    const double E = std::round((inches / 2 - marginWidth) / c) * c;
    for (int g = 0; g < 100; ++g) {
        bars.push_back({red, 0.8 * c, E, g * S});
        bars.push_back({red, 0.8 * c, -E, g * S});
    }
    bars.push_back({black, c, E, 0});
    bars.push_back({black, c, -E, 0});
    return bars;
}

inline Rgb registrationColor(const std::vector<Bar>& bars, unsigned width, double hr, int index, int count,
                             unsigned x) {
    const double p = 1 / hr, inches = width / hr;
    const double lo = x * p - inches / 2, hi = (x + 1) * p - inches / 2;
    const double phase = double(index) / (count - 1) - 0.5;
    Rgb col{1, 1, 1};
    for (const Bar& b : bars) {
        const double centre = b.position + b.shift * phase;
        const double cover = std::max(0.0, std::min(centre + b.width / 2, hi) - std::max(centre - b.width / 2, lo)) / p;
        col = {cover * b.color.r + (1 - cover) * col.r, cover * b.color.g + (1 - cover) * col.g,
               cover * b.color.b + (1 - cover) * col.b};
    }
    return col;
}

inline Print registrationStrip(unsigned width, double hr, double vr, double cellSize, double marginWidth) {
    const int count = 101;
    Print strip(width, 1, hr, vr);
    const auto bars = registrationBars(width, hr, cellSize, marginWidth);
    std::vector<View> views;
    for (int k = 0; k < count; ++k) {
        View v;
        v.w = width;
        v.h = 1;
        v.column = [&bars, width, hr, k](unsigned x) { return registrationColor(bars, width, hr, k, count, x); };
        views.push_back(v);
    }
    const double W = width / hr, angle = 2 * std::atan(0.5);
    Lenses lf(cellSize, angle, W);
    Cameras cams(count, angle, W, 0);
    interlace(strip, {0, 0, width, 1}, views, lf, cams, Curve(1, 1.0), 1);
    return strip;
}

// Box (area) resampling of the rows to `height` rows; columns unchanged.
inline Raster stretchRows(const Raster& src, unsigned height) {
    Raster out(src.w, height);
    const double f = double(height) / src.h; // output rows per source row
    for (unsigned i = 0; i < height; ++i)
        for (unsigned r = 0; r < src.h; ++r) {
            const double overlap = std::min<double>(i + 1, (r + 1) * f) - std::max<double>(i, r * f);
            if (overlap <= 0)
                continue;
            for (unsigned x = 0; x < src.w; ++x) {
                Rgb& o = out.at(x, i);
                const Rgb& s = src.at(x, r);
                o.r += overlap * s.r;
                o.g += overlap * s.g;
                o.b += overlap * s.b;
            }
        }
    return out;
}

// ---------------------------------------------------------------------------------------------
// One interlacing job.
struct Job {
    std::vector<QImage> files; // the views as read from their files
    double cellSize = 0;
    std::optional<double> lensSize;
    double hr = 0, vr = 0;
    double totalW = 0, totalH = 0;
    int orientation = 0;
    unsigned rows = 1, cols = 1;
    bool stretch = false;
    double marginW = 0, marginH = 0;
    double transitionWeight = 0.5;
    int transitionType = 0;
    bool autoBlend = false;
    int sideImages = 0;
};

struct Outcome {
    bool failed = false;
    Raster image;
    double xRes = 0, yRes = 0; // written resolution, pixels per inch
    unsigned W = 0, H = 0, canvasHeight = 0, mx = 0, my = 0, subdivisions = 1;
    std::vector<Win> windows;
};

inline long roundHalfAway(double v) { return std::lround(v); }

inline Outcome run(const Job& job) {
    Outcome out;
    const bool vertical = job.orientation == 0;
    const int n = int(job.files.size());
    if (n == 0 || 2 * job.sideImages >= n) {
        out.failed = true;
        return out;
    }
    const unsigned W = unsigned(roundHalfAway((vertical ? job.totalW : job.totalH) * job.hr));
    const unsigned H = unsigned(roundHalfAway((vertical ? job.totalH : job.totalW) * job.vr));
    const double mW = vertical ? job.marginW : job.marginH;
    const double mH = vertical ? job.marginH : job.marginW;
    const double printHeight = vertical ? job.totalH : job.totalW;
    unsigned Hc = unsigned(vertical ? job.files[0].height() : job.files[0].width());
    if (Hc == 0)
        Hc = H;
    const long perLens = long(std::ceil(job.hr * job.cellSize));
    int s = 1;
    if (job.autoBlend) {
        const long q = n / perLens;
        if (q > 1)
            s = int(std::min<long>(q, 255));
    }
    unsigned mx = 0, my = 0, iw = W, ih = Hc;
    if (mW > 0 || mH > 0) {
        const long x = roundHalfAway(mW * job.hr);
        const long y = roundHalfAway(double(Hc) / H * mH * job.vr);
        if (x >= 0 && y >= 0 && 2 * x < long(W) && 2 * y < long(Hc)) {
            mx = unsigned(x);
            my = unsigned(y);
            iw = W - 2 * mx;
            ih = Hc - 2 * my;
        }
    }
    // Windows share their edges.
    auto edge = [](unsigned k, unsigned size, unsigned count) {
        return unsigned(roundHalfAway(double(k) * size / count));
    };
    for (unsigned i = 0; i < job.rows; ++i)
        for (unsigned j = 0; j < job.cols; ++j) {
            const unsigned x0 = edge(j, iw, job.cols), x1 = edge(j + 1, iw, job.cols);
            const unsigned y0 = edge(i, ih, job.rows), y1 = edge(i + 1, ih, job.rows);
            out.windows.push_back({mx + x0, my + y0, x1 - x0, y1 - y0});
        }

    std::vector<Raster> rasters;
    for (const QImage& f : job.files) {
        Raster r = Raster::fromImage(f);
        rasters.push_back(vertical ? r : r.turnedCounterClockwise());
    }
    std::vector<View> views;
    for (const Raster& r : rasters) {
        View v;
        v.pixels = &r;
        v.w = r.w;
        v.h = r.h;
        views.push_back(v);
    }

    Print print(W, Hc, job.hr, job.vr);
    for (const Win& w : out.windows)
        interlaceWindow(print, w, views, job.cellSize, job.lensSize, job.transitionType, job.transitionWeight,
                        job.sideImages, s);

    if ((mW > 0 || mH > 0) && (mx > 0 || my > 0)) {
        const Print strip = registrationStrip(W, job.hr, job.vr, job.cellSize, mW);
        for (unsigned y = 0; y < Hc; ++y)
            for (unsigned x = 0; x < W; ++x)
                if (y < my || y + my > Hc - 1 || x < mx || x + mx > W - 1)
                    print.raster.at(x, y) = strip.raster.at(x, 0);
    }
    out.image = print.raster;
    // Stretched, the H rows keep the printer's resolution; otherwise the rows written span the
    // print's height.
    const bool stretched = job.stretch && Hc != H;
    if (stretched)
        out.image = stretchRows(print.raster, H);
    out.xRes = job.hr;
    out.yRes = stretched ? job.vr : Hc / printHeight;
    out.W = W;
    out.H = H;
    out.canvasHeight = Hc;
    out.mx = mx;
    out.my = my;
    out.subdivisions = unsigned(s);
    return out;
}

} // namespace ref

} // namespace tavrimond
