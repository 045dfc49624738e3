// Immutable name string of nodes, sockets and file paths in the scene surface.
#pragma once

#include <string>

namespace ccl {

class ustring {
public:
    ustring() = default;
    explicit ustring(const char* s) : m_text(s ? s : "") {}
    explicit ustring(std::string s) : m_text(std::move(s)) {}

    const char* c_str() const { return m_text.c_str(); }
    const std::string& string() const { return m_text; }
    bool empty() const { return m_text.empty(); }

    friend bool operator==(const ustring&, const ustring&) = default;

private:
    std::string m_text;
};

// Colour space name of 8-bit sRGB-encoded images.
inline const ustring u_colorspace_srgb{"sRGB"};

}  // namespace ccl
