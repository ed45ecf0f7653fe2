#pragma once

#include "FingerprintingDevice.h"
#include "HZRD3D_DrawHelper.h"
#include "HZRD3D_WindowHandler.h"
#include "HZRMFC_UIWindow.h"

#include <cstdint>
#include <optional>
#include <string>

class CGameInput;
class CGameWorld;
class CGuideOverlay;

// What both views share: their window, the frame (clear, level, overlay) and
// the floating texts. The views are drawn by the dialog's tick only, so the
// window never draws on paint.
class CAppHandlerBase : public HZRD3D_WindowHandler
{
public:
    // Mouse input reaches the world as commands through input.
    CAppHandlerBase(CGameWorld& world, CGameInput& input);
    ~CAppHandlerBase() override;

    // Nothing without a device or while the window has no area. A frame
    // that would come out as the one shown is not drawn again.
    void DrawView() override;
    bool AttachToWindow(const WindowRef& window) override;
    // The next DrawView draws whatever it finds.
    void Invalidate() { drawn.reset(); }
    virtual void DrawOverlay() = 0;
    // Guidance drawn over the view; null (the default) draws the view as the
    // game alone has it.
    void SetGuide(CGuideOverlay* overlay)
    {
        guide = overlay;
        Invalidate();
    }
    // The size of the world's box (both views).
    virtual void GetWorldSize(float& width, float& height) const;
    // What this view would draw now, hashed in one walk. None on a device
    // that cannot hash.
    std::optional<FrameFingerprint> Fingerprint();

    HZRMFC_UIWindow viewWindow;
    // Draws this view's level, overlay and texts on the device.
    HZRD3D_DrawHelper drawHelper;

protected:
    // The world's live texts of one view, newest first, centred on their
    // positions.
    void DrawTexts(bool inEditorView);
    void DrawPausedText();
    // What a frame shows in two parts: the still one (background,
    // platforms, the finished throws' paths, the rock), then what moves
    // over it (heroes, banana, the rock in front, the overlay and the
    // paused text).
    void DrawStillContents();
    void DrawMovingContents();
    // A mouse position as a device pixel (y up) and as a world point.
    struct MousePoint
    {
        int dx = 0;
        int dy = 0;
        float wx = 0.0f;
        float wy = 0.0f;
    };
    MousePoint MouseToWorld(int x, int y) const;

    CGameWorld& world;
    CGameInput& input;
    CGuideOverlay* guide = nullptr;

private:
    // What the shown frame was drawn from.
    struct FrameKey
    {
        FrameFingerprint fingerprint;
        float left = 0, bottom = 0, right = 0, top = 0;
        bool operator==(const FrameKey&) const = default;
    };

    std::optional<FrameKey> drawn;
};
