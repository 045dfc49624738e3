// Overlap of two pixel rectangles.
#pragma once

#include "common/geometry/Window.h"

namespace tavrimond {

namespace WindowUtils {

namespace impl {
// Start and size of the overlap of [aStart, aStart + aSize) and [bStart, bStart + bSize), written
// without any subtraction that could wrap below zero in unsigned arithmetic.
template <typename T>
void overlap(T aStart, T aSize, T bStart, T bSize, T& start, T& size) {
    if (aStart < bStart) {
        start = bStart;
        if (aSize >= bStart - aStart) {
            const T rest = aStart + aSize - bStart;
            size = rest < bSize ? rest : bSize;
        } else {
            size = T{};
        }
    } else {
        start = aStart;
        if (bSize >= aStart - bStart) {
            const T rest = bStart + bSize - aStart;
            size = rest < aSize ? rest : aSize;
        } else {
            size = T{};
        }
    }
}
} // namespace impl

// The overlap of two windows: it starts at the larger start on each axis and has size 0 on an
// axis where they only touch or do not meet.
template <typename T>
Window<T> intersect(const Window<T>& a, const Window<T>& b) {
    T x{}, width{}, y{}, height{};
    impl::overlap(a.getX(), a.getWidth(), b.getX(), b.getWidth(), x, width);
    impl::overlap(a.getY(), a.getHeight(), b.getY(), b.getHeight(), y, height);
    return Window<T>(x, y, width, height);
}

} // namespace WindowUtils

} // namespace tavrimond
