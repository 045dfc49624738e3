// The shader nodes the print scene is made of: world background, emission, texture coordinates,
// mapping, 8-bit image texture and smooth glass.
#pragma once

#include "renderer/pathtracer/ShaderGraph.h"

namespace ccl {

// Radiance of rays that leave the scene: "color" x "strength"; output "Background".
class BackgroundNode : public ShaderNode {
public:
    BackgroundNode();
    static const NodeType* node_type();

private:
    float3 color{0.8f, 0.8f, 0.8f};
    float strength = 1.0f;
};

// Light emitted by a surface, seen from both sides: "color" x "strength"; output "Emission".
class EmissionNode : public ShaderNode {
public:
    EmissionNode();
    static const NodeType* node_type();

private:
    float3 color{0.8f, 0.8f, 0.8f};
    float strength = 1.0f;
};

// Output "UV": the mesh's per-corner UV attribute at the hit point.
class TextureCoordinateNode : public ShaderNode {
public:
    TextureCoordinateNode();
    static const NodeType* node_type();
};

// Point mapping of its "Vector" input: vector x "scale" + "location"; output "Vector".
class MappingNode : public ShaderNode {
public:
    MappingNode();
    static const NodeType* node_type();

private:
    float3 vector;
    float3 location;
    float3 scale{1.0f, 1.0f, 1.0f};
};

// Image file ("filename") looked up bilinearly at its "Vector" input (the UV when unlinked),
// its edges extending outside 0..1; "colorspace" sRGB decodes 8-bit values to linear light. Output "Color".
class ImageTextureNode : public ShaderNode {
public:
    ImageTextureNode();
    static const NodeType* node_type();

private:
    ustring filename;
    ustring colorspace = u_colorspace_srgb;
    float3 vector;
};

// Smooth dielectric: Fresnel reflection and refraction at index "IOR", tinted by "color"; the
// inside is the side the geometric normal points away from. Output "BSDF".
class GlassBsdfNode : public ShaderNode {
public:
    GlassBsdfNode();
    static const NodeType* node_type();

private:
    int distribution = 22;
    float3 color{1.0f, 1.0f, 1.0f};
    float IOR = 1.5f;
    float roughness = 0.0f;  // only the smooth surface is rendered
};

}  // namespace ccl
