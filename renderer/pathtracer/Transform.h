// Affine transform of three rows of four floats (implied last row 0 0 0 1), camera-to-world and
// object-to-world matrices of the scene.
#pragma once

#include "renderer/pathtracer/VectorTypes.h"

namespace ccl {

// Each member is one row; its w holds the translation along that axis, which transform_point adds
// and transform_direction drops.
struct Transform {
    float4 x;
    float4 y;
    float4 z;
    friend bool operator==(const Transform&, const Transform&) = default;
};

// Arguments run row by row: a, b, c, d form the first row, with d its translation.
inline Transform make_transform(float a, float b, float c, float d, float e, float f, float g, float h,
                                float i, float j, float k, float l) {
    return {{a, b, c, d}, {e, f, g, h}, {i, j, k, l}};
}

inline Transform transform_identity() { return make_transform(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0); }

// For example, transform_translate(1, 2, 3) moves the point (0, 0, 0) to (1, 2, 3) and leaves
// every direction unchanged.
inline Transform transform_translate(float x, float y, float z) {
    return make_transform(1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z);
}

// The ordinary 4x4 product: (a * b) applied to p is a(b(p)).
inline Transform operator*(const Transform& a, const Transform& b) {
    const float4 rows[3] = {a.x, a.y, a.z};
    Transform r;
    float4* out[3] = {&r.x, &r.y, &r.z};
    for (int i = 0; i < 3; ++i) {
        const float4& ra = rows[i];
        out[i]->x = ra.x * b.x.x + ra.y * b.y.x + ra.z * b.z.x;
        out[i]->y = ra.x * b.x.y + ra.y * b.y.y + ra.z * b.z.y;
        out[i]->z = ra.x * b.x.z + ra.y * b.y.z + ra.z * b.z.z;
        // b's implied last row 0 0 0 1 contributes only ra.w here, so translations add up:
        // translate(1, 0, 0) * translate(0, 2, 0) has the w column (1, 2, 0).
        out[i]->w = ra.x * b.x.w + ra.y * b.y.w + ra.z * b.z.w + ra.w;
    }
    return r;
}

inline float3 transform_point(const Transform* t, const float3& p) {
    return {t->x.x * p.x + t->x.y * p.y + t->x.z * p.z + t->x.w,
            t->y.x * p.x + t->y.y * p.y + t->y.z * p.z + t->y.w,
            t->z.x * p.x + t->z.y * p.y + t->z.z * p.z + t->z.w};
}

// Only the 3 x 3 part applies and the result is not normalized, so a scaled matrix changes the
// length.
inline float3 transform_direction(const Transform* t, const float3& d) {
    return {t->x.x * d.x + t->x.y * d.y + t->x.z * d.z, t->y.x * d.x + t->y.y * d.y + t->y.z * d.z,
            t->z.x * d.x + t->z.y * d.y + t->z.z * d.z};
}

}  // namespace ccl
