#pragma once

#include "HZR_BoundingBox.h"
#include "HZR_IWindowHandler.h"
#include "WindowRef.h"

class HZR_DrawHelper;

// The device-independent part of a view's logic: the window, the world
// rectangle it shows and the mapping between device pixels (origin
// bottom-left, y up) and world coordinates.
class HZR_WindowHandler : public HZR_IWindowHandler
{
public:
    HZR_WindowHandler();
    ~HZR_WindowHandler() override;

    HZR_WindowHandler(const HZR_WindowHandler&) = delete;
    HZR_WindowHandler& operator=(const HZR_WindowHandler&) = delete;

    // Stores the window if it exists; otherwise false and the earlier one stays.
    bool AttachToWindow(const WindowRef& window) override;
    void DetachFromWindow() override;
    void OnMouseButton(bool down, std::uint32_t flags, std::int32_t x, std::int32_t y) override;
    void OnMouseMove(std::uint32_t flags, std::int32_t x, std::int32_t y) override;

    virtual void SetWorldBounds(const HZR_BoundingBox& box);
    virtual HZR_BoundingBox GetWorldBounds() const;
    // New outer size, same top-left corner in the parent.
    virtual void ResizeWindow(int width, int height);
    // 0 x 0 without a window.
    virtual void GetClientSize(int& width, int& height) const;
    // Device pixel 0 is the bounds' minimum edge, the client size their
    // maximum. Without a window or with empty width or height: the centre.
    virtual void DeviceToWorld(int dx, int dy, float& wx, float& wy) const;
    // Rounds half away from zero. Without a window or with empty width or
    // height: the client area's centre.
    virtual void WorldToDevice(float wx, float wy, int& dx, int& dy) const;
    virtual void SetViewTransform() = 0;
    // Red outline of the world bounds.
    virtual void DrawWorldBounds(HZR_DrawHelper* helper);
    // Green outline when highlighted, else red. Leaves the helper flat-shaded,
    // in wireframe, with the outline colour.
    virtual void DrawBoxOutline(HZR_DrawHelper* helper, HZR_BoundingBox box, bool highlighted);

    // Between window pixels (y down) and device pixels (y up); its own
    // inverse. False, outputs untouched, without a window.
    bool FlipVertical(int x, int y, int& flippedX, int& flippedY) const;
    // Client width / height; 0 without a window or with no height.
    float GetAspectRatio() const;

    const WindowRef& GetWindow() const { return window; }

protected:
    // False when the world bounds or the client area are empty in x or y, so
    // the mapping would divide by zero.
    bool HasMapping() const;

private:
    WindowRef window;
    HZR_BoundingBox worldBounds;
};
