// Display driver of the OpenGL variant of the live view: uploads the newest frame as a half-float
// texture and draws it as a full-view quad whose fragment shader encodes sRGB.
#pragma once

#include "renderer/pathtracer/DisplayDriver.h"

#include <QOpenGLBuffer>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>

#include <mutex>
#include <vector>

namespace tavrimond {

class OpenGLDisplay;

class OpenGLDriver : public ccl::DisplayDriver {
public:
    struct Slot {
        std::vector<ccl::half4> pixels;  // rows of size.x pixels, bottom row first
        ccl::int2 size;
    };

    explicit OpenGLDriver(OpenGLDisplay* display);
    ~OpenGLDriver() override;

    void next_tile_begin() override;
    bool update_begin(const Params& params, int textureWidth, int textureHeight) override;
    void update_end() override;
    ccl::half4* map_texture_buffer() override;
    void unmap_texture_buffer() override;
    void zero() override;
    // Needs the display's GL context to be current.
    void draw(const Params& params) override;

private:
    void ensureTexture();
    void initGLIfNeeded();
    void requestRepaint();

    OpenGLDisplay* m_display;
    Slot m_slots[2];
    int m_back = 0;
    int m_front = 1;
    std::mutex m_mutex;
    bool m_newFrame = false;
    unsigned int m_texture = 0;
    bool m_glReady = false;
    QOpenGLShaderProgram m_program;
    QOpenGLVertexArrayObject m_vertexArray;
    QOpenGLBuffer m_vertexBuffer{QOpenGLBuffer::VertexBuffer};
};

} // namespace tavrimond
