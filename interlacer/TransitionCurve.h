// Transfer curve of view weights, from (0, 0) to (1, 1): a weight of 1 keeps the cross-fade
// linear, smaller weights make the change between views sharper, 0 is a hard step. Stored as a
// sorted table of points read by linear interpolation.
#pragma once

#include <map>

namespace tavrimond {

class TransitionCurve {
public:
    enum Type : int { RATIONAL_BEZIER = 0, PIECEWISE = 1 };

    TransitionCurve(Type type, double weight);
    TransitionCurve(int type, double weight) : TransitionCurve(static_cast<Type>(type), weight) {}

    Type type() const { return m_type; }
    double weight() const { return m_weight; }
    // The weight is kept within 0..1: outside it the smooth curve leaves the unit square and
    // view weights would turn negative or exceed one.
    void setWeight(double weight);
    void setType(Type type);

    double getY(double x) const;
    std::map<double, double> getPlot() const { return points; }

    static double interpolate(const std::map<double, double>& table, double x);
    static bool isFlat(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3);

private:
    void rebuild();
    void rbezier4(double x0, double y0, double w0, double x1, double y1, double w1, double x2, double y2, double w2,
                  double x3, double y3, double w3, int depth);
    void insert(double x, double y) { points.emplace(x, y); }

    Type m_type;
    std::map<double, double> points;
    double m_weight = 1.0;
    double weightSquared = 1.0;
};

} // namespace tavrimond
