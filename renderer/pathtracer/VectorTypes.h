// Small vector types of the path tracer's scene surface (sockets, mesh data, display pixels).
#pragma once

#include <cmath>

namespace ccl {

// Defaulted == compares member by member; Session compares a frame size with it.
struct int2 {
    int x = 0;
    int y = 0;
    friend bool operator==(const int2&, const int2&) = default;
};

struct float2 {
    float x = 0.0f;
    float y = 0.0f;
    friend bool operator==(const float2&, const float2&) = default;
};

// Members start at zero, so {} is the zero vector; == on floats is exact, so -0 equals 0 and a NaN
// component never compares equal.
struct float3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    friend bool operator==(const float3&, const float3&) = default;
};

struct float4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
    friend bool operator==(const float4&, const float4&) = default;
};

inline int2 make_int2(int x, int y) { return {x, y}; }
inline float2 make_float2(float x, float y) { return {x, y}; }
inline float3 make_float3(float x, float y, float z) { return {x, y, z}; }
inline float4 make_float4(float x, float y, float z, float w) { return {x, y, z, w}; }

inline float3 operator+(const float3& a, const float3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline float3 operator-(const float3& a, const float3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline float3 operator-(const float3& a) { return {-a.x, -a.y, -a.z}; }
// Component-wise product, not a dot product: it is how colours tint path throughput.
inline float3 operator*(const float3& a, const float3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float3 operator*(const float3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float3 operator*(float s, const float3& a) { return a * s; }
inline float3& operator+=(float3& a, const float3& b) { return a = a + b; }
inline float3& operator*=(float3& a, const float3& b) { return a = a * b; }
inline float dot(const float3& a, const float3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Right-handed: cross((1, 0, 0), (0, 1, 0)) gives (0, 0, 1).
inline float3 cross(const float3& a, const float3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float len(const float3& a) { return std::sqrt(dot(a, a)); }
// A zero or NaN length fails the test and the vector comes back unchanged, so a degenerate
// triangle's normal stays (0, 0, 0) instead of dividing by zero.
inline float3 normalize(const float3& a) {
    const float l = len(a);
    return l > 0.0f ? a * (1.0f / l) : a;
}

}  // namespace ccl
