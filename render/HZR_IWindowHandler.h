#pragma once

#include <cstdint>

class WindowRef;

// Key-state flags of mouse events.
constexpr std::uint32_t MouseFlagLeft = 0x0001u;
constexpr std::uint32_t MouseFlagRight = 0x0002u;
constexpr std::uint32_t MouseFlagShift = 0x0004u;
constexpr std::uint32_t MouseFlagControl = 0x0008u;
constexpr std::uint32_t MouseFlagMiddle = 0x0010u;

// What a view window knows of the logic behind it: attach, draw on request
// and mouse events in window pixels (origin top-left, y down).
class HZR_IWindowHandler
{
public:
    virtual ~HZR_IWindowHandler() = default;

    virtual bool IsReady() const = 0;
    virtual bool AttachToWindow(const WindowRef& window) = 0;
    virtual void DetachFromWindow() = 0;
    virtual void BeginDraw() = 0;
    virtual void EndDraw() = 0;
    virtual void DrawView() = 0;
    virtual void OnMouseButton(bool down, std::uint32_t flags, std::int32_t x, std::int32_t y) = 0;
    virtual void OnMouseMove(std::uint32_t flags, std::int32_t x, std::int32_t y) = 0;

protected:
    HZR_IWindowHandler() = default;
    HZR_IWindowHandler(const HZR_IWindowHandler&) = default;
    HZR_IWindowHandler& operator=(const HZR_IWindowHandler&) = default;
};
