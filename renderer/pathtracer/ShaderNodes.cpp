// Socket tables of the shader nodes.
#include "renderer/pathtracer/ShaderNodes.h"

namespace ccl {

// Each node_type builds its socket table once, in a static initializer, and keeps it. The member
// pointers tie each socket to the field that stores its value. The second name ("Color",
// "Strength") is the one ShaderNode::input() compares against.
const NodeType* BackgroundNode::node_type() {
    static const NodeType* type = [] {
        auto* t = new NodeType("background_shader");
        t->add_input("color", "Color", SocketType::FLOAT3, &BackgroundNode::color, true);
        t->add_input("strength", "Strength", SocketType::FLOAT, &BackgroundNode::strength, true);
        // ShaderNode::output() finds this output by exactly this name, so a link from it asks for
        // "Background".
        t->add_output("Background");
        return t;
    }();
    return type;
}
BackgroundNode::BackgroundNode() : ShaderNode(node_type()) {}

const NodeType* EmissionNode::node_type() {
    static const NodeType* type = [] {
        auto* t = new NodeType("emission");
        t->add_input("color", "Color", SocketType::FLOAT3, &EmissionNode::color, true);
        t->add_input("strength", "Strength", SocketType::FLOAT, &EmissionNode::strength, true);
        t->add_output("Emission");
        return t;
    }();
    return type;
}
EmissionNode::EmissionNode() : ShaderNode(node_type()) {}

// With no inputs declared, the node gets only its "UV" output and an empty inputs list.
const NodeType* TextureCoordinateNode::node_type() {
    static const NodeType* type = [] {
        auto* t = new NodeType("texture_coordinate");
        t->add_output("UV");
        return t;
    }();
    return type;
}
TextureCoordinateNode::TextureCoordinateNode() : ShaderNode(node_type()) {}

const NodeType* MappingNode::node_type() {
    static const NodeType* type = [] {
        auto* t = new NodeType("mapping");
        t->add_input("vector", "Vector", SocketType::FLOAT3, &MappingNode::vector, true);
        t->add_input("location", "Location", SocketType::FLOAT3, &MappingNode::location, true);
        t->add_input("scale", "Scale", SocketType::FLOAT3, &MappingNode::scale, true);
        t->add_output("Vector");
        return t;
    }();
    return type;
}
MappingNode::MappingNode() : ShaderNode(node_type()) {}

const NodeType* ImageTextureNode::node_type() {
    static const NodeType* type = [] {
        auto* t = new NodeType("image_texture");
        // filename and colorspace are added without the trailing true that vector passes, and
        // ShaderNode skips sockets that are not linkable, so input("Filename") and
        // input("Colorspace") return null while input("Vector") does not.
        t->add_input("filename", "Filename", SocketType::STRING, &ImageTextureNode::filename);
        t->add_input("colorspace", "Colorspace", SocketType::STRING, &ImageTextureNode::colorspace);
        t->add_input("vector", "Vector", SocketType::FLOAT3, &ImageTextureNode::vector, true);
        t->add_output("Color");
        return t;
    }();
    return type;
}
ImageTextureNode::ImageTextureNode() : ShaderNode(node_type()) {}

const NodeType* GlassBsdfNode::node_type() {
    static const NodeType* type = [] {
        auto* t = new NodeType("glass_bsdf");
        // distribution, like the image's string sockets, is added without the trailing true, so it
        // gets no ShaderInput; only Color, IOR and Roughness can be linked.
        t->add_input("distribution", "Distribution", SocketType::INT, &GlassBsdfNode::distribution);
        t->add_input("color", "Color", SocketType::FLOAT3, &GlassBsdfNode::color, true);
        t->add_input("IOR", "IOR", SocketType::FLOAT, &GlassBsdfNode::IOR, true);
        t->add_input("roughness", "Roughness", SocketType::FLOAT, &GlassBsdfNode::roughness, true);
        t->add_output("BSDF");
        return t;
    }();
    return type;
}
GlassBsdfNode::GlassBsdfNode() : ShaderNode(node_type()) {}

}  // namespace ccl
