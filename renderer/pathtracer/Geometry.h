// Base of scene geometry: the shaders its faces use and its attributes.
#pragma once

#include "renderer/pathtracer/Attribute.h"
#include "renderer/pathtracer/Node.h"

namespace ccl {

class Geometry : public Node {
public:
    explicit Geometry(const NodeType* type) : Node(type), attributes(this) {}

    virtual std::size_t num_corners() const = 0;

    AttributeSet attributes;
};

}  // namespace ccl
