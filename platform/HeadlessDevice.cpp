/*
 * Stands in for a graphics device by keeping state and noting calls; of the drawing calls, only
 * Clear touches the target surface. Setters store the new value first and then call Record, which
 * copies the state in force into a new entry, so an entry shows the state after its own call. The
 * caller then adds what is particular to that call. State and counters change with recording off
 * too, while the call list stays as it is.
 */
#include "HeadlessDevice.h"

#include "HeadlessFont.h"
#include "HeadlessSwapChain.h"
#include "HeadlessTexture.h"
#include "ImageDecoder.h"

HeadlessDevice::HeadlessDevice() = default;

// The device must be owned by a shared_ptr, as here: weak_from_this, which is handed to the swap
// chains, would otherwise be empty.
std::shared_ptr<HeadlessDevice> CreateHeadlessDevice()
{
    return std::make_shared<HeadlessDevice>();
}

// The reference points into the vector, so a caller must be done with it before the next Record,
// which may move the entries.
RecordedCall& HeadlessDevice::Record(RecordedCall::Kind kind)
{
    RecordedCall& call = calls.emplace_back();
    call.kind = kind;
    // Good for comparing only: the entry does not keep the surface alive.
    call.target = target.get();
    call.fill = fill;
    call.shade = shade;
    call.blending = blending;
    call.pointSprites = pointSprites;
    // Only stage 0 is noted. The cast gives null for an empty stage or another kind of texture,
    // and boundTexture then keeps its default.
    if (const auto* texture = dynamic_cast<const HeadlessTexture*>(textures[0].get()))
    {
        call.boundTexture = texture->Path();
    }
    call.world = matrices.Get(MatrixKind::World);
    call.view = matrices.Get(MatrixKind::View);
    call.projection = matrices.Get(MatrixKind::Projection);
    return call;
}

std::shared_ptr<SwapChain> HeadlessDevice::CreateSwapChain(const WindowRef& window)
{
    const int width = window.PixelWidth();
    const int height = window.PixelHeight();
    if (!window.IsAlive() || width <= 0 || height <= 0)
    {
        return nullptr;
    }
    // Given a weak reference, so that a chain still in use does not keep the device alive.
    auto chain = std::make_shared<HeadlessSwapChain>(weak_from_this(), window, width, height);
    ++swapChainsCreated;
    if (recording)
    {
        // Record has put in the current render target; the entry should name the new chain's own
        // buffer instead.
        Record(RecordedCall::Kind::CreateSwapChain).target = chain->BackBuffer().get();
    }
    return chain;
}

std::shared_ptr<SwapChain> HeadlessDevice::CreateOffscreenSwapChain(int width, int height)
{
    if (width <= 0 || height <= 0)
    {
        return nullptr;
    }
    auto chain = std::make_shared<HeadlessSwapChain>(weak_from_this(), WindowRef(), width, height);
    ++swapChainsCreated;
    if (recording)
    {
        Record(RecordedCall::Kind::CreateSwapChain).target = chain->BackBuffer().get();
    }
    return chain;
}

void HeadlessDevice::SetRenderTarget(const std::shared_ptr<RenderSurface>& newTarget)
{
    // The device shares ownership, so a surface lives on while it is the target, even if its swap
    // chain is gone. Null is stored too.
    target = newTarget;
    if (recording)
    {
        Record(RecordedCall::Kind::SetRenderTarget);
    }
}

void HeadlessDevice::BeginScene()
{
    inScene = true;
    if (recording)
    {
        Record(RecordedCall::Kind::BeginScene);
    }
}

void HeadlessDevice::EndScene()
{
    inScene = false;
    if (recording)
    {
        Record(RecordedCall::Kind::EndScene);
    }
}

void HeadlessDevice::Clear(std::uint32_t color)
{
    // With no target, or one of another type, the cast gives null: no pixels change, but the call
    // is still recorded.
    if (auto* surface = dynamic_cast<HeadlessSurface*>(target.get()))
    {
        surface->Fill(color);
    }
    if (recording)
    {
        Record(RecordedCall::Kind::Clear).color = color;
    }
}

void HeadlessDevice::SetMatrix(MatrixKind kind, const Matrix4& matrix)
{
    matrices.Set(kind, matrix);
    if (recording)
    {
        // Only the kind is added here, as Record has already copied the world, view and projection
        // matrices after the change.
        Record(RecordedCall::Kind::SetMatrix).matrixKind = kind;
    }
}

const Matrix4& HeadlessDevice::GetMatrix(MatrixKind kind) const
{
    return matrices.Get(kind);
}

void HeadlessDevice::SetFillMode(FillMode mode)
{
    fill = mode;
    if (recording)
    {
        Record(RecordedCall::Kind::SetFillMode);
    }
}

void HeadlessDevice::SetShadeMode(ShadeMode mode)
{
    shade = mode;
    if (recording)
    {
        Record(RecordedCall::Kind::SetShadeMode);
    }
}

void HeadlessDevice::SetBlending(bool on)
{
    blending = on;
    if (recording)
    {
        Record(RecordedCall::Kind::SetBlending);
    }
}

void HeadlessDevice::SetPointSprites(bool on)
{
    pointSprites = on;
    if (recording)
    {
        Record(RecordedCall::Kind::SetPointSprites);
    }
}

void HeadlessDevice::DrawPoints(const PointVertex* vertices, int count)
{
    // Counted even for a null pointer or a count of 0; such a call is recorded with no points.
    ++drawCalls;
    if (recording)
    {
        RecordedCall& call = Record(RecordedCall::Kind::DrawPoints);
        call.primitive = PrimitiveKind::PointList;
        if (vertices && count > 0)
        {
            // Copied, so the entry stays valid after the caller reuses or frees its array.
            call.points.assign(vertices, vertices + count);
        }
    }
}

void HeadlessDevice::Draw(PrimitiveKind kind, const TexturedVertex* vertices, int count)
{
    ++drawCalls;
    if (recording)
    {
        RecordedCall& call = Record(RecordedCall::Kind::Draw);
        call.primitive = kind;
        if (vertices && count > 0)
        {
            call.vertices.assign(vertices, vertices + count);
        }
    }
}

// Decodes the file for real, so a bad path fails here as well: the result is null, the failure is
// counted and the error string is left to the decoder.
std::shared_ptr<DeviceTexture> HeadlessDevice::LoadTexture(const std::string& path, std::string* error)
{
    QImage image = DecodeImageFile(path, error);
    std::shared_ptr<DeviceTexture> texture;
    if (image.isNull())
    {
        ++textureLoadFailures;
    }
    else
    {
        texture = std::make_shared<HeadlessTexture>(path, std::move(image));
        ++texturesLoaded;
    }
    // Recorded after decoding, when the outcome is known; failed loads get an entry too.
    if (recording)
    {
        RecordedCall& call = Record(RecordedCall::Kind::LoadTexture);
        call.texturePath = path;
        call.succeeded = texture != nullptr;
    }
    return texture;
}

void HeadlessDevice::BindTexture(int stage, const std::shared_ptr<DeviceTexture>& texture)
{
    // A stage outside 0 to 7 is ignored and leaves no entry in the call list.
    if (stage < 0 || stage >= stageCount)
    {
        return;
    }
    // Stored before recording, so binding at stage 0 already shows the new path in boundTexture,
    // while binding at stage 3 shows whatever stage 0 holds.
    textures[stage] = texture;
    if (recording)
    {
        Record(RecordedCall::Kind::BindTexture).stage = stage;
    }
}

void HeadlessDevice::UnbindTexture(int stage)
{
    if (stage < 0 || stage >= stageCount)
    {
        return;
    }
    textures[stage].reset();
    if (recording)
    {
        Record(RecordedCall::Kind::UnbindTexture).stage = stage;
    }
}

std::shared_ptr<DeviceTexture> HeadlessDevice::BoundTexture(int stage) const
{
    if (stage < 0 || stage >= stageCount)
    {
        return nullptr;
    }
    return textures[stage];
}

// The request is kept as given, with no check that the face exists or the height makes sense.
std::shared_ptr<TextFont> HeadlessDevice::CreateFont(int pixelHeight, int weight, const std::wstring& face)
{
    ++fontsCreated;
    if (recording)
    {
        RecordedCall& call = Record(RecordedCall::Kind::CreateFont);
        call.fontHeight = pixelHeight;
        call.fontWeight = weight;
        call.fontFace = face;
    }
    return std::make_shared<HeadlessFont>(pixelHeight, weight, face);
}

void HeadlessDevice::DrawText(const TextFont& font, const std::wstring& text, const PixelRect& rect,
                              std::uint32_t color)
{
    ++drawCalls;
    if (recording)
    {
        RecordedCall& call = Record(RecordedCall::Kind::DrawText);
        call.text = text;
        call.rect = rect;
        call.color = color;
        // The height is all that is taken from the font; weight and face are found in the
        // CreateFont entry.
        call.fontHeight = font.PixelHeight();
    }
}

void HeadlessDevice::RecordPresent(const RenderSurface* backBuffer)
{
    ++presents;
    if (recording)
    {
        // The presented buffer replaces the target that Record put in, since a chain can present
        // while another surface is set.
        Record(RecordedCall::Kind::Present).target = backBuffer;
    }
}
