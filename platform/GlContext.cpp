#include "GlContext.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLVersionFunctionsFactory>
#include <QSurfaceFormat>

#include <cstdlib>

namespace
{
// Set by the exit handlers: the windowing system may already be gone (Qt
// exits by itself when the display connection breaks), so GL names are then
// left to the process exit instead of touching a dead context.
bool processEnding = false;

bool Fail(std::string* error, const char* reason)
{
    if (error)
    {
        *error = reason;
    }
    return false;
}
} // namespace

std::shared_ptr<GlContext> GlContext::Create(std::string* error)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    {
        Fail(error, "OpenGL needs a running QGuiApplication");
        return nullptr;
    }

    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(0);
    format.setStencilBufferSize(0);

    // Registered after the graphics system was built, so this runs before its
    // destructor releases the cached textures at exit.
    static const bool exitWatched = std::atexit([] { processEnding = true; }) == 0;
    (void)exitWatched;

    std::shared_ptr<GlContext> holder(new GlContext);
    holder->context = std::make_unique<QOpenGLContext>();
    holder->context->setFormat(format);
    if (!holder->context->create())
    {
        Fail(error, "no OpenGL context could be created");
        return nullptr;
    }
    const QSurfaceFormat got = holder->context->format();
    if (got.version() < qMakePair(3, 3) || holder->context->isOpenGLES())
    {
        Fail(error, "OpenGL 3.3 core is not available");
        return nullptr;
    }

    holder->surface = std::make_unique<QOffscreenSurface>();
    holder->surface->setFormat(got);
    holder->surface->create();
    if (!holder->surface->isValid() || !holder->context->makeCurrent(holder->surface.get()))
    {
        Fail(error, "the OpenGL context cannot be made current");
        return nullptr;
    }

    holder->gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(holder->context.get());
    if (!holder->gl || !holder->gl->initializeOpenGLFunctions())
    {
        Fail(error, "the OpenGL 3.3 core functions cannot be resolved");
        return nullptr;
    }
    return holder;
}

GlContext::~GlContext()
{
    if (processEnding || !QCoreApplication::instance())
    {
        // Tearing a context down after the application is gone can crash;
        // the process is ending, so leave it.
        (void)surface.release();
        (void)context.release();
        return;
    }
    if (context && QOpenGLContext::currentContext() == context.get())
    {
        context->doneCurrent();
    }
}

bool GlContext::MakeCurrent()
{
    if (processEnding || !QCoreApplication::instance() || !context)
    {
        return false;
    }
    if (QOpenGLContext::currentContext() == context.get())
    {
        return true;
    }
    return context->makeCurrent(surface.get());
}

std::string GlContext::Renderer() const
{
    const auto* text = reinterpret_cast<const char*>(gl->glGetString(GL_RENDERER));
    return text ? text : "";
}
