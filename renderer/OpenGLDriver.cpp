// Texture upload and drawing of the OpenGL display driver.
#include "renderer/OpenGLDriver.h"

#include "renderer/OpenGLDisplay.h"

#include <QMetaObject>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>

#include <cstring>

namespace tavrimond {

namespace {

// Passes the clip-space corner and its texture coordinate through unchanged; the quad built in
// initGLIfNeeded supplies both, at attribute locations 0 and 1.
const char* VERTEX_SHADER = R"(#version 330 core
layout(location = 0) in vec2 inPos;
layout(location = 1) in vec2 inUV;
out vec2 vUV;
void main() {
    vUV = inUV;
    gl_Position = vec4(inPos, 0.0, 1.0);
}
)";

// Negative linear values are clamped to 0, then the sRGB transfer is applied per channel: below
// 0.0031308 it is a straight 12.92 slope, above it a power curve, e.g. 0.5 gives
// 1.055·0.5^(1/2.4)−0.055 ≈ 0.735; alpha is always 1.
const char* FRAGMENT_SHADER = R"(#version 330 core
in vec2 vUV;
uniform sampler2D uTex;
out vec4 fragColor;
float linear_to_srgb(float c) {
    return c <= 0.0031308 ? 12.92 * c : 1.055 * pow(c, 1.0 / 2.4) - 0.055;
}
void main() {
    vec4 t = texture(uTex, vUV);
    fragColor = vec4(linear_to_srgb(max(0.0, t.r)), linear_to_srgb(max(0.0, t.g)), linear_to_srgb(max(0.0, t.b)), 1.0);
}
)";

// Used as the internal format and the pixel type of the texture upload in draw.
constexpr unsigned int GL_RGBA16F_VALUE = 0x881A;
constexpr unsigned int GL_HALF_FLOAT_VALUE = 0x140B;

}  // namespace

OpenGLDriver::OpenGLDriver(OpenGLDisplay* display) : m_display(display) {}

// The texture is deleted only when some context is current; OpenGLDisplay's destructor makes its
// own context current before releasing the renderer.
OpenGLDriver::~OpenGLDriver() {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (m_texture && context)
        context->functions()->glDeleteTextures(1, &m_texture);
    m_vertexArray.destroy();
    m_vertexBuffer.destroy();
    m_glReady = false;
}

void OpenGLDriver::next_tile_begin() {}

// The back slot is reallocated and zeroed only when the full size changes; otherwise it keeps its
// old pixels until the path tracer writes over them.
bool OpenGLDriver::update_begin(const Params& params, int, int) {
    Slot& back = m_slots[m_back];
    if (!(params.full_size == back.size)) {
        back.pixels.assign(std::size_t(params.full_size.x * params.full_size.y), ccl::half4{});
        back.size = params.full_size;
    }
    return true;
}

// Hands the path tracer the back slot's storage to write; it is empty, and null is returned, only
// if update_begin has not sized it.
ccl::half4* OpenGLDriver::map_texture_buffer() {
    Slot& back = m_slots[m_back];
    if (back.pixels.empty()) {
        qCritical() << "ERROR: Buffer is empty!";
        return nullptr;
    }
    return back.pixels.data();
}

void OpenGLDriver::unmap_texture_buffer() {}

// The swap is made under the lock that draw holds while reading, so draw sees a whole front slot,
// old or new; the repaint is asked for after the lock is released.
void OpenGLDriver::update_end() {
    {
        std::lock_guard lock(m_mutex);
        m_newFrame = true;
        std::swap(m_back, m_front);
    }
    requestRepaint();
}

// Only the front slot, the one draw uploads, is cleared; the back slot keeps its pixels. Setting
// m_newFrame makes the next draw upload the zeros.
void OpenGLDriver::zero() {
    {
        std::lock_guard lock(m_mutex);
        Slot& front = m_slots[m_front];
        if (!front.pixels.empty())
            std::memset(static_cast<void*>(front.pixels.data()), 0, front.pixels.size() * sizeof(ccl::half4));
        m_newFrame = true;
    }
    requestRepaint();
}

// Queued, so the widget's update runs in the display's event loop and not on the calling thread.
void OpenGLDriver::requestRepaint() {
    if (m_display)
        QMetaObject::invokeMethod(m_display, "update", Qt::QueuedConnection);
}

// Created once and kept; it dereferences the current context, so a context must be current.
void OpenGLDriver::ensureTexture() {
    if (m_texture)
        return;
    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
    gl->glGenTextures(1, &m_texture);
    gl->glBindTexture(GL_TEXTURE_2D, m_texture);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
}

// Built once; a failed link is only logged and m_glReady is still set, so the build is not tried
// again.
void OpenGLDriver::initGLIfNeeded() {
    if (m_glReady)
        return;
    m_program.addShaderFromSourceCode(QOpenGLShader::Vertex, VERTEX_SHADER);
    m_program.addShaderFromSourceCode(QOpenGLShader::Fragment, FRAGMENT_SHADER);
    if (!m_program.link())
        qWarning() << "Shader link failed:" << m_program.log();
    m_vertexArray.create();
    m_vertexArray.bind();
    m_vertexBuffer.create();
    m_vertexBuffer.bind();
    // Four vertices of x, y, u, v: clip corners (−1,−1) to (1,1) with UVs (0,0) to (1,1), drawn as
    // a triangle strip; each vertex is 16 bytes and its UV starts at byte 8.
    const float quad[16] = {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, 1, 1, 1};
    m_vertexBuffer.allocate(quad, sizeof(quad));
    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
    gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    gl->glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(8));
    gl->glEnableVertexAttribArray(0);
    gl->glEnableVertexAttribArray(1);
    m_vertexBuffer.release();
    m_vertexArray.release();
    m_glReady = true;
}

void OpenGLDriver::draw(const Params&) {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!m_display || !context)
        return;
    ensureTexture();
    initGLIfNeeded();
    QOpenGLFunctions* gl = context->functions();
    {
        std::lock_guard lock(m_mutex);
        const Slot& front = m_slots[m_front];
        if (front.size.x == 0 || front.size.y == 0 || front.pixels.empty())
            return;
        // Uploads only when a frame arrived since the last draw; otherwise the texture from before
        // is drawn again. The bottom-row-first slot matches GL's texture origin, so no flip is
        // needed.
        if (m_newFrame) {
            gl->glBindTexture(GL_TEXTURE_2D, m_texture);
            gl->glTexImage2D(GL_TEXTURE_2D, 0, GLint(GL_RGBA16F_VALUE), front.size.x, front.size.y, 0, GL_RGBA,
                             GL_HALF_FLOAT_VALUE, front.pixels.data());
            gl->glBindTexture(GL_TEXTURE_2D, 0);
            m_newFrame = false;
        }
    }
    m_program.bind();
    m_program.setUniformValue("uTex", 0);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, m_texture);
    m_vertexArray.bind();
    gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    m_program.release();
    m_vertexArray.release();
}

} // namespace tavrimond
