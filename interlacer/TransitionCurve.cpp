// Construction of the curve's table (straight, ramp or rational Bezier) and its reading.
#include "interlacer/TransitionCurve.h"

#include <algorithm>
#include <cmath>

namespace tavrimond {

namespace {

double clampWeight(double weight) {
    // NaN gives the linear curve; any other value is clamped, so 1.7 becomes 1 and −0.2 becomes 0.
    if (std::isnan(weight))
        return 1.0;
    return std::clamp(weight, 0.0, 1.0);
}

} // namespace

TransitionCurve::TransitionCurve(Type type, double weight)
    : m_type(type == PIECEWISE ? PIECEWISE : RATIONAL_BEZIER), m_weight(clampWeight(weight)) {
    rebuild();
}

void TransitionCurve::setWeight(double weight) {
    m_weight = clampWeight(weight);
    rebuild();
}

void TransitionCurve::setType(Type type) {
    m_type = type == PIECEWISE ? PIECEWISE : RATIONAL_BEZIER;
    rebuild();
}

void TransitionCurve::rebuild() {
    weightSquared = m_weight * m_weight;
    points.clear();
    // Every table holds both end points, so interpolate always has a first and a last entry.
    insert(0.0, 0.0);
    insert(1.0, 1.0);
    if (weightSquared == 0.0) {
        insert(0.5, 0.0);
        // The smallest double above 0.5, so the table rises from 0 to 1 in one step. getY handles
        // this weight itself.
        insert(0.5000000000000002, 1.0);
        return;
    }
    if (weightSquared == 1.0)
        return;
    if (m_type == PIECEWISE) {
        // Flat at 0, then a straight ramp to 1 that is w² wide around 0.5. A weight of 0.5 gives
        // w² = 0.25, a ramp from 0.375 to 0.625.
        insert((1 - weightSquared) / 2, 0.0);
        insert((1 + weightSquared) / 2, 1.0);
        return;
    }
    const double w = weightSquared;
    // A cubic with control points (0,0), (0.5,0), (0.5,1) and (1,1), weighted w², 1−w², 1−w² and
    // w², so the curve is symmetric about (0.5, 0.5). Depth 10 bounds the table to at most 2047
    // inner points.
    rbezier4(0.0, 0.0, w, 0.5, 0.0, 1 - w, 0.5, 1.0, 1 - w, 1.0, 1.0, w, 10);
}

// The curve is split at its middle, de Casteljau style, in weighted form. Each new weight is the
// mean of two weights, and each new point is the mean of two points taken in proportion to their
// weights. The middle point is stored, then both halves are split until flat.
void TransitionCurve::rbezier4(double x0, double y0, double w0, double x1, double y1, double w1, double x2, double y2,
                               double w2, double x3, double y3, double w3, int depth) {
    const double w01 = (w0 + w1) / 2;
    const double w12 = (w1 + w2) / 2;
    const double w23 = (w2 + w3) / 2;
    const double w012 = (w01 + w12) / 2;
    const double w123 = (w12 + w23) / 2;
    const double wm = (w012 + w123) / 2;

    const double x01 = (w0 * x0 + w1 * x1) / (2 * w01);
    const double y01 = (w0 * y0 + w1 * y1) / (2 * w01);
    const double x12 = (w1 * x1 + w2 * x2) / (2 * w12);
    const double y12 = (w1 * y1 + w2 * y2) / (2 * w12);
    const double x23 = (w2 * x2 + w3 * x3) / (2 * w23);
    const double y23 = (w2 * y2 + w3 * y3) / (2 * w23);
    const double x012 = (w01 * x01 + w12 * x12) / (2 * w012);
    const double y012 = (w01 * y01 + w12 * y12) / (2 * w012);
    const double x123 = (w12 * x12 + w23 * x23) / (2 * w123);
    const double y123 = (w12 * y12 + w23 * y23) / (2 * w123);
    const double xm = (w012 * x012 + w123 * x123) / (2 * wm);
    const double ym = (w012 * y012 + w123 * y123) / (2 * wm);

    insert(xm, ym);
    if (depth <= 0 || isFlat(x0, y0, x1, y1, x2, y2, x3, y3))
        return;
    rbezier4(x0, y0, w0, x01, y01, w01, x012, y012, w012, xm, ym, wm, depth - 1);
    rbezier4(xm, ym, wm, x123, y123, w123, x23, y23, w23, x3, y3, w3, depth - 1);
}

bool TransitionCurve::isFlat(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3) {
    const double dx = x3 - x0;
    const double dy = y3 - y0;
    const double d = std::abs((y1 - y0) * dx - (x1 - x0) * dy) + std::abs((y2 - y0) * dx - (x2 - x0) * dy);
    // Each cross product is a control point's distance from the chord times the chord's length.
    // The test therefore holds when the two inner points lie less than 0.01 from the chord in all.
    return d * d < 0.0001 * (dx * dx + dy * dy);
}

double TransitionCurve::getY(double x) const {
    if (weightSquared == 0.0)
        return x <= 0.5 ? 0.0 : 1.0;
    return interpolate(points, x);
}

double TransitionCurve::interpolate(const std::map<double, double>& table, double x) {
    // upper_bound gives the first key above x. Beyond the table the last y is returned and before
    // it the first; otherwise the neighbours are joined by a line. With {0:0, 1:1}, x = 0.25 gives
    // 0.25.
    auto next = table.upper_bound(x);
    if (next == table.end())
        return std::prev(table.end())->second;
    if (next == table.begin())
        return next->second;
    auto previous = std::prev(next);
    const double xa = previous->first;
    const double ya = previous->second;
    const double xb = next->first;
    const double yb = next->second;
    return ya + (yb - ya) * (x - xa) / (xb - xa);
}

} // namespace tavrimond
