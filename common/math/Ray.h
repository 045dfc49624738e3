// Double-precision ray geometry shared by the lens optics and the interlacer's light field.
#pragma once

#include <glm/vec3.hpp>

#include <limits>

namespace tavrimond {

using Point = glm::dvec3;
using Direction = glm::dvec3;

// A plane through a point with a normal (not necessarily of unit length).
class Plane {
public:
    Plane(const Point& point, const Direction& normal) : point(point), normal(normal) {}

    Point point;
    Direction normal;
};

// A segment given by its two end points.
class Vector {
public:
    Vector(const Point& start, const Point& end) : start(start), end(end) {}

    Point start;
    Point end;
};

// origin + t * direction for t in [tmin, tmax]; the direction is not normalised.
class Ray {
public:
    Ray(const Point& origin, const Direction& direction, const double& tmin = 0.0,
        const double& tmax = std::numeric_limits<double>::infinity())
        : origin(origin), direction(direction), tmin(tmin), tmax(tmax) {}
    Ray(const Vector& vector, const double& tmin = 0.0,
        const double& tmax = std::numeric_limits<double>::infinity())
        : origin(vector.start), direction(vector.end - vector.start), tmin(tmin), tmax(tmax) {}
    Ray(const Ray&) = default;

    // Assignment moves the ray but keeps the target's parameter range.
    Ray& operator=(const Ray& other) {
        origin = other.origin;
        direction = other.direction;
        return *this;
    }

    Point operator()(double t) const { return origin + t * direction; }

    Point origin;
    Direction direction;
    double tmin;
    double tmax;
};

} // namespace tavrimond
