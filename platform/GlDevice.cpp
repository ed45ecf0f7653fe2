/*
 * Draws points, lines, fans and text with OpenGL into the framebuffer of the current target.
 * Setters record their state in members first and pass it to GL only if the context can be made
 * current; shade mode, point sprites and the matrix wait until a draw, when UseProgram picks a
 * program and updates its uniforms. A target must be set before clearing or drawing, as these
 * calls do nothing without one. Output is turned upside down in clip space so that frames read
 * back top row first. Code that changes GL state for its own use, such as DrawText, puts back what
 * the members say.
 */
#include "GlDevice.h"

#include "GlContext.h"
#include "GlFont.h"
#include "GlShaderSet.h"
#include "GlSurface.h"
#include "GlSwapChain.h"
#include "GlTexture.h"
#include "GlVertexStream.h"
#include "ImageDecoder.h"
#include "TexelMap.h"
#include "TextRasterizer.h"

#include <QOpenGLFunctions_3_3_Core>

#include <cmath>

namespace
{
GLenum ToGl(PrimitiveKind kind)
{
    switch (kind)
    {
    case PrimitiveKind::PointList:
        return GL_POINTS;
    case PrimitiveKind::LineList:
        return GL_LINES;
    case PrimitiveKind::TriangleFan:
        break;
    }
    // Also reached by a value outside the enumeration, so every path returns a mode.
    return GL_TRIANGLE_FAN;
}

// Row vectors times the matrix equal the GL column-major reading of the same
// sixteen floats applied to column vectors, so the matrix uploads as stored.
void UploadMatrix(QOpenGLFunctions_3_3_Core& gl, int location, const Matrix4& matrix)
{
    gl.glUniformMatrix4fv(location, 1, GL_FALSE, &matrix.m[0][0]);
}
} // namespace

std::shared_ptr<RenderDevice> CreateOpenGlDevice(const WindowRef& /*focusWindow*/, std::string* error)
{
    // Every swap chain is sized to its own window, so the focus window
    // decides nothing here.
    return GlDevice::Create(error);
}

std::shared_ptr<GlDevice> GlDevice::Create(std::string* error)
{
    std::shared_ptr<GlDevice> device(new GlDevice);
    if (!device->Initialise(error))
    {
        return nullptr;
    }
    return device;
}

bool GlDevice::Initialise(std::string* error)
{
    context = GlContext::Create(error);
    if (!context)
    {
        return false;
    }
    shaders = GlShaderSet::Create(context, error);
    if (!shaders)
    {
        return false;
    }
    pointStream = std::make_unique<GlVertexStream>(context, GlVertexStream::Layout::Point);
    texturedStream = std::make_unique<GlVertexStream>(context, GlVertexStream::Layout::Textured);
    // The lambda holds its own reference to the context, so it can create textures without the
    // device. Nearest filtering suits text because DrawText makes its quad exactly as many pixels
    // wide and high as the texture.
    text = std::make_unique<TextRasterizer<GlTexture>>(
        [context = context](const QImage& image)
        { return GlTexture::Create(context, image, GlTexture::Filter::Nearest); });

    auto& gl = context->Gl();
    gl.glEnable(GL_PROGRAM_POINT_SIZE);
    // Flat shading takes the colour of the first vertex of a line and, in a
    // fan, the rim vertex (i + 1) of triangle i.
    gl.glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    // Drawing runs upside down (see combined), and so do point sprites.
    gl.glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
    gl.glDisable(GL_CULL_FACE);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.glBlendEquation(GL_FUNC_ADD);
    // Back buffers have no alpha channel to show, so drawing leaves the
    // stored alpha opaque and presented frames stay opaque.
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    ApplyFillMode();
    ApplyBlending();
    if (gl.glGetError() != GL_NO_ERROR)
    {
        if (error)
        {
            *error = "the OpenGL device could not be set up";
        }
        return false;
    }
    return true;
}

// Defined here because the header only forward-declares the types its unique_ptr members delete.
// The target and the stage textures go after this body; context is declared first and so is
// destroyed last.
GlDevice::~GlDevice()
{
    // Members holding GL names release them through the context, which they
    // keep alive until the last of them is gone.
    text.reset();
    texturedStream.reset();
    pointStream.reset();
    shaders.reset();
}

std::string GlDevice::Renderer() const
{
    return context->Renderer();
}

// Has to succeed before GL calls are made, since another context may have become current in
// between. It is cheap to repeat: MakeCurrent returns at once when this context is already
// current.
bool GlDevice::Ready() const
{
    return context->MakeCurrent();
}

std::shared_ptr<SwapChain> GlDevice::CreateSwapChain(const WindowRef& window)
{
    const int width = window.PixelWidth();
    const int height = window.PixelHeight();
    if (!window.IsAlive() || width <= 0 || height <= 0)
    {
        return nullptr;
    }
    auto surface = GlSurface::Create(context, width, height);
    if (!surface)
    {
        return nullptr;
    }
    return std::make_shared<GlSwapChain>(context, window, std::move(surface));
}

void GlDevice::SetRenderTarget(const std::shared_ptr<RenderSurface>& newTarget)
{
    // A null surface, or one that is not a GlSurface, leaves no target, and later clears and draws
    // are skipped.
    target = std::dynamic_pointer_cast<GlSurface>(newTarget);
    if (!target || !Ready())
    {
        return;
    }
    auto& gl = context->Gl();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, target->Framebuffer());
    gl.glViewport(0, 0, target->Width(), target->Height());
}

void GlDevice::BeginScene()
{
    Ready();
}

void GlDevice::EndScene()
{
    if (Ready())
    {
        context->Gl().glFlush();
    }
}

void GlDevice::Clear(std::uint32_t color)
{
    if (!target || !Ready())
    {
        return;
    }
    auto& gl = context->Gl();
    // Back buffers have no alpha to show: the stored alpha stays opaque.
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The colour is packed with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the top
    // byte is ignored. 0x00FF8000 clears to red 1.0, green about 0.5 and blue 0.
    gl.glClearColor(float((color >> 16) & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f,
                    float(color & 0xFF) / 255.0f, 1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
}

void GlDevice::SetMatrix(MatrixKind kind, const Matrix4& matrix)
{
    matrices.Set(kind, matrix);
    // Vectors are rows, so the factor on the right applies last: the flip acts on finished clip
    // coordinates, and a y of 1 lands at -1, the framebuffer's first row. GetMatrix and PreScaled
    // read matrices and do not see the flip.
    combined = Matrix4::Multiply(matrices.Combined(), Matrix4::Scaling(1.0f, -1.0f, 1.0f));
    // Uniforms belong to a program, so all four copies are now stale. Each is refreshed when its
    // program is next used, so setting several matrices in a row costs one upload.
    combinedUploaded = {};
}

const Matrix4& GlDevice::GetMatrix(MatrixKind kind) const
{
    return matrices.Get(kind);
}

void GlDevice::SetFillMode(FillMode mode)
{
    fill = mode;
    if (Ready())
    {
        ApplyFillMode();
    }
}

void GlDevice::ApplyFillMode() const
{
    GLenum mode = GL_FILL;
    if (fill == FillMode::Point)
    {
        mode = GL_POINT;
    }
    else if (fill == FillMode::Wireframe)
    {
        mode = GL_LINE;
    }
    // Polygon mode affects only filled primitives, here the fans; point and line lists draw the
    // same in each mode.
    context->Gl().glPolygonMode(GL_FRONT_AND_BACK, mode);
}

void GlDevice::SetShadeMode(ShadeMode mode)
{
    shade = mode;
}

void GlDevice::SetBlending(bool on)
{
    blending = on;
    if (Ready())
    {
        ApplyBlending();
    }
}

void GlDevice::ApplyBlending() const
{
    if (blending)
    {
        context->Gl().glEnable(GL_BLEND);
    }
    else
    {
        context->Gl().glDisable(GL_BLEND);
    }
}

void GlDevice::SetPointSprites(bool on)
{
    pointSprites = on;
}

void GlDevice::UseProgram(bool pointList)
{
    auto& gl = context->Gl();
    // Only stage 0 decides texturing, because the shaders sample unit 0 alone. Smooth and textured
    // together give index 3, flat and untextured index 0.
    const bool textured = dynamic_cast<const GlTexture*>(textures[0].get()) != nullptr;
    const int index = GlShaderSet::Index(shade == ShadeMode::Smooth, textured);
    const GlShaderSet::Program& program = shaders->Get(index);
    gl.glUseProgram(program.name);
    if (!combinedUploaded[index])
    {
        UploadMatrix(gl, program.matrix, combined);
        combinedUploaded[index] = true;
    }
    // Set on each draw because the value depends on the kind of draw as well as on the sprite
    // switch. A program that does not use the uniform has location -1, which GL ignores.
    gl.glUniform1i(program.pointCoord, pointList && pointSprites ? 1 : 0);
    // Textured vertices carry no point size: the point fill mode draws
    // one-pixel points.
    gl.glUniform1i(program.sizedPoints, pointList ? 1 : 0);
}

void GlDevice::DrawPoints(const PointVertex* vertices, int count)
{
    if (!vertices || count < 1 || !target || !Ready())
    {
        return;
    }
    UseProgram(true);
    const int first = pointStream->Upload(vertices, count);
    context->Gl().glDrawArrays(GL_POINTS, first, count);
}

void GlDevice::Draw(PrimitiveKind kind, const TexturedVertex* vertices, int count)
{
    if (!vertices || count < MinimumVertexCount(kind) || !target || !Ready())
    {
        return;
    }
    UseProgram(false);
    const int first = texturedStream->Upload(vertices, count);
    // The copy only replaces the binding on unit 0 for this one draw, and textures[0] keeps the
    // caller's texture. The bind below relies on unit 0 being active, which BindStage ensures by
    // always returning to it.
    const GlTexture* shown = PreScaled(kind, vertices, count);
    if (shown)
    {
        context->Gl().glBindTexture(GL_TEXTURE_2D, shown->Name());
    }
    context->Gl().glDrawArrays(ToGl(kind), first, count);
    if (shown)
    {
        BindStage(0);
    }
}

// Maps the first three vertices to target pixels and fits a texel-to-pixel map to them. Only solid
// fans qualify. Null means the bound texture is used as it is.
const GlTexture* GlDevice::PreScaled(PrimitiveKind kind, const TexturedVertex* vertices, int count)
{
    auto* texture = dynamic_cast<GlTexture*>(textures[0].get());
    if (!texture || kind != PrimitiveKind::TriangleFan || fill != FillMode::Solid || count < 3)
    {
        return nullptr;
    }
    // Where the first triangle lands in target pixels tells the size the
    // texture shows at.
    struct Corner
    {
        double x, y;
    };
    // The unflipped product is used on purpose: the corners are wanted as the viewer sees them,
    // with y down from the top.
    const Matrix4 toClip = matrices.Combined();
    std::array<Corner, 3> corners{};
    for (std::size_t i = 0; i < corners.size(); ++i)
    {
        float x = vertices[i].x, y = vertices[i].y, z = vertices[i].z;
        toClip.TransformCoord(x, y, z);
        // Clip coordinates run from -1 to 1. On an 800 by 600 target, (0.5, 0.5) becomes x = 1.5 *
        // 0.5 * 800 = 600 and y = 0.5 * 0.5 * 600 = 150.
        corners[i] = {(x + 1.0) * 0.5 * target->Width(), (1.0 - y) * 0.5 * target->Height()};
    }
    const TexelMap map(corners.data(), vertices, texture->Width(), texture->Height());
    if (!map.valid || !map.Aligned(texture->Width(), texture->Height()))
    {
        return nullptr;
    }
    // The scales may be negative, so their size is taken: a = 0.5 on a texture 256 wide asks for a
    // copy 128 wide.
    const GlTexture& scaled = texture->ScaledTo(int(std::lround(std::abs(map.a) * texture->Width())),
                                                int(std::lround(std::abs(map.d) * texture->Height())));
    // ScaledTo can return the texture itself, and then nothing needs rebinding.
    return &scaled == texture ? nullptr : &scaled;
}

std::shared_ptr<DeviceTexture> GlDevice::LoadTexture(const std::string& path, std::string* error)
{
    // Decoding comes before any GL call, so an unreadable file leaves the GL state untouched.
    const QImage image = DecodeImageFile(path, error);
    if (image.isNull())
    {
        return nullptr;
    }
    if (!Ready())
    {
        if (error)
        {
            *error = "the OpenGL context is gone";
        }
        return nullptr;
    }
    context->Gl().glActiveTexture(GL_TEXTURE0);
    auto texture = GlTexture::Create(context, image, GlTexture::Filter::Mipmapped);
    // Restores the caller's stage 0 texture, whether or not creation succeeded, in case creating
    // the new one changed the binding.
    BindStage(0);
    if (!texture && error)
    {
        *error = "the texture could not be created";
    }
    return texture;
}

// Binds what textures holds for the stage, or nothing when it is empty or not a GlTexture. The
// stage must already be in range; the public callers check that.
void GlDevice::BindStage(int stage) const
{
    const auto* texture = dynamic_cast<const GlTexture*>(textures[stage].get());
    auto& gl = context->Gl();
    gl.glActiveTexture(GL_TEXTURE0 + stage);
    gl.glBindTexture(GL_TEXTURE_2D, texture ? texture->Name() : 0);
    gl.glActiveTexture(GL_TEXTURE0);
}

void GlDevice::BindTexture(int stage, const std::shared_ptr<DeviceTexture>& texture)
{
    if (stage < 0 || stage >= stageCount)
    {
        return;
    }
    // The shared pointer keeps the texture alive while it is bound, even if the caller drops it.
    textures[stage] = texture;
    if (Ready())
    {
        BindStage(stage);
    }
}

void GlDevice::UnbindTexture(int stage)
{
    if (stage < 0 || stage >= stageCount)
    {
        return;
    }
    textures[stage].reset();
    if (Ready())
    {
        BindStage(stage);
    }
}

std::shared_ptr<TextFont> GlDevice::CreateFont(int pixelHeight, int weight, const std::wstring& face)
{
    return std::make_shared<GlFont>(pixelHeight, weight, face);
}

void GlDevice::DrawText(const TextFont& font, const std::wstring& string, const PixelRect& rect,
                        std::uint32_t color)
{
    const auto* glFont = dynamic_cast<const GlFont*>(&font);
    if (!glFont || string.empty() || !target || !Ready())
    {
        return;
    }
    auto& gl = context->Gl();
    gl.glActiveTexture(GL_TEXTURE0);
    const GlTexture* texture = text->Find(*glFont, string, color);
    if (!texture)
    {
        BindStage(0);
        return;
    }

    // A quad in window pixels of the target (y down), centred horizontally in
    // the rectangle and with the line aligned to its top (the halo above it).
    const float width = float(target->Width());
    const float height = float(target->Height());
    // Half the spare width goes on the left: a texture 120 wide in a rectangle from 100 to 300
    // starts at 100 + 80 / 2 = 140. A wider texture gives a negative half and sticks out on both
    // sides.
    const int left = rect.left + (rect.right - rect.left - texture->Width()) / 2;
    const int top = rect.top - TextHaloWidth(glFont->Font());
    // Pixels become clip coordinates: on a target 800 wide, pixel 200 gives 2 * 200 / 800 - 1 =
    // -0.5.
    const float x0 = 2.0f * float(left) / width - 1.0f;
    const float x1 = 2.0f * float(left + texture->Width()) / width - 1.0f;
    const float y0 = 1.0f - 2.0f * float(top) / height;
    const float y1 = 1.0f - 2.0f * float(top + texture->Height()) / height;
    // White is only a filler, as textured programs ignore the vertex colour; the text colour went
    // into Find.
    const TexturedVertex quad[4] = {
        {x0, y0, 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f},
        {x0, y1, 0.0f, 0xFFFFFFFFu, 0.0f, 1.0f},
        {x1, y1, 0.0f, 0xFFFFFFFFu, 1.0f, 1.0f},
        {x1, y0, 0.0f, 0xFFFFFFFFu, 1.0f, 0.0f},
    };

    const int index = GlShaderSet::Index(true, true);
    const GlShaderSet::Program& program = shaders->Get(index);
    gl.glUseProgram(program.name);
    UploadMatrix(gl, program.matrix, Matrix4::Scaling(1.0f, -1.0f, 1.0f));
    // This program now holds the bare flip instead of the combined matrix. Without this mark the
    // next smooth textured draw would be placed by the text's matrix.
    combinedUploaded[std::size_t(index)] = false;
    gl.glUniform1i(program.pointCoord, 0);
    gl.glUniform1i(program.sizedPoints, 0);
    gl.glBindTexture(GL_TEXTURE_2D, texture->Name());
    gl.glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    gl.glEnable(GL_BLEND);

    const int first = texturedStream->Upload(quad, 4);
    gl.glDrawArrays(GL_TRIANGLE_FAN, first, 4);

    // The members still hold the caller's blending, fill mode and texture, so GL is brought back
    // to them. The program needs no restoring, since UseProgram selects one before each draw.
    ApplyBlending();
    ApplyFillMode();
    BindStage(0);
}
