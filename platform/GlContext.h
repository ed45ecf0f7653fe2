#pragma once

#include <memory>
#include <string>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFunctions_3_3_Core;

// The one OpenGL 3.3 core context of a device, on an offscreen surface. Every
// object that owns GL names holds it, so the context outlives them all.
class GlContext
{
public:
    // Null with a reason when no 3.3 core context can be had.
    static std::shared_ptr<GlContext> Create(std::string* error);
    ~GlContext();

    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // False once the application is gone or the process is exiting: GL names
    // are then left to the process exit.
    bool MakeCurrent();
    QOpenGLFunctions_3_3_Core& Gl() const { return *gl; }
    std::string Renderer() const;

private:
    GlContext() = default;

    std::unique_ptr<QOffscreenSurface> surface;
    std::unique_ptr<QOpenGLContext> context;
    QOpenGLFunctions_3_3_Core* gl = nullptr;
};
