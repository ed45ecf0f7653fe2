#include "CAppHandlerBase.h"

#include "CGameWorld.h"
#include "CGuideOverlay.h"
#include "FingerprintingDevice.h"
#include "RenderDevice.h"

#include <cmath>

namespace
{
constexpr std::uint32_t viewBackground = 0x00CCCCCCu;
constexpr int pausedTextSize = 50;

// From client pixels to the render target's.
int Scaled(int pixels, double ratio)
{
    return static_cast<int>(std::lround(pixels * ratio));
}
} // namespace

CAppHandlerBase::CAppHandlerBase(CGameWorld& world, CGameInput& input)
    : viewWindow(true), world(world), input(input)
{
}

CAppHandlerBase::~CAppHandlerBase() = default;

void CAppHandlerBase::DrawView()
{
    float width = 0.0f;
    float height = 0.0f;
    GetWorldSize(width, height);
    const float aspect = GetAspectRatio();
    RenderDevice* device = GetDevice();
    if (!device || aspect * height <= 0.0f || height <= 0.0f)
    {
        return;
    }
    const std::optional<FrameFingerprint> fingerprint = Fingerprint();
    if (fingerprint)
    {
        const HZR_BoundingBox bounds = GetWorldBounds();
        const FrameKey key{*fingerprint, bounds.min.x, bounds.min.y, bounds.max.x, bounds.max.y};
        if (drawn == key)
        {
            return;
        }
        drawn = key;
    }
    BeginDraw();
    SetViewTransform();
    // The still part is kept by a device that can, known by its fingerprint
    // (its draws, matrices included); without one it is drawn every time.
    if (!fingerprint || device->BeginStill(fingerprint->still))
    {
        device->Clear(viewBackground);
        DrawStillContents();
    }
    if (fingerprint)
    {
        device->BeginMoving();
    }
    DrawMovingContents();
    EndDraw();
}

bool CAppHandlerBase::AttachToWindow(const WindowRef& window)
{
    // A new swap chain holds nothing yet.
    Invalidate();
    return HZRD3D_WindowHandler::AttachToWindow(window);
}

std::optional<FrameFingerprint> CAppHandlerBase::Fingerprint()
{
    auto* fingerprinting = dynamic_cast<FingerprintingDevice*>(GetDevice());
    if (!fingerprinting)
    {
        return std::nullopt;
    }
    // This view's transform, not the one the other view's frame left, is in
    // force while the frame is fingerprinted.
    SetViewTransform();
    // One walk, as the frame is drawn: the front comes from the still part.
    fingerprinting->BeginFingerprint(GetWindow().PixelWidth(), GetWindow().PixelHeight());
    DrawStillContents();
    fingerprinting->BeginMoving();
    DrawMovingContents();
    return fingerprinting->EndFingerprint();
}

void CAppHandlerBase::DrawStillContents()
{
    world.DrawBackdrop(drawHelper);
    if (guide)
    {
        guide->DrawStillMarks(drawHelper);
    }
    world.DrawFront(drawHelper);
}

void CAppHandlerBase::DrawMovingContents()
{
    world.DrawMoving(drawHelper);
    // The rock again over whatever passes behind it; back to moving things.
    if (GetDevice()->BeginFront())
    {
        world.DrawFront(drawHelper);
    }
    GetDevice()->BeginMoving();
    DrawOverlay();
    if (world.state == GameState::Paused)
    {
        DrawPausedText();
    }
}

void CAppHandlerBase::DrawTexts(bool inEditorView)
{
    for (int i = world.texts.Count() - 1; i >= 0; --i)
    {
        const CGameText* text = world.texts.Get(i);
        if (text->lifetime <= 0.0f || text->inEditorView != inEditorView || (guide && guide->HidesText(i)))
        {
            continue;
        }
        int dx = 0;
        int dy = 0;
        WorldToDevice(text->position.x, text->position.y, dx, dy);
        int x = 0;
        int y = 0;
        if (!FlipVertical(dx, dy, x, y))
        {
            continue;
        }
        // Texts keep their size in client pixels: on a scaled screen they are
        // drawn with more pixels, not smaller.
        const double ratio = GetWindow().PixelRatio();
        drawHelper.DrawText(text->text, Scaled(text->size, ratio), text->color, Scaled(x, ratio),
                            Scaled(y, ratio));
    }
}

void CAppHandlerBase::DrawPausedText()
{
    // Tells why nothing moves: centred, in the announcements' style.
    const WindowRef& window = GetWindow();
    drawHelper.DrawText(L"Paused", Scaled(pausedTextSize, window.PixelRatio()),
                        HZR_Color::FromRGBA(255, 255, 0, 255), window.PixelWidth() / 2,
                        window.PixelHeight() / 2);
}

CAppHandlerBase::MousePoint CAppHandlerBase::MouseToWorld(int x, int y) const
{
    MousePoint point;
    FlipVertical(x, y, point.dx, point.dy);
    DeviceToWorld(point.dx, point.dy, point.wx, point.wy);
    return point;
}

void CAppHandlerBase::GetWorldSize(float& width, float& height) const
{
    width = world.worldBox.Width();
    height = world.worldBox.Height();
}
