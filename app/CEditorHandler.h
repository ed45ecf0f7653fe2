#pragma once

#include "CAppHandlerBase.h"

// The close-up view: aiming and throwing with the left button while aiming;
// shows the damage texts, the aim marker and the power bar.
class CEditorHandler : public CAppHandlerBase
{
public:
    CEditorHandler(CGameWorld& world, CGameInput& input);

    void OnMouseButton(bool down, std::uint32_t flags, std::int32_t x, std::int32_t y) override;
    void OnMouseMove(std::uint32_t flags, std::int32_t x, std::int32_t y) override;
    void DrawOverlay() override;
    // While the computer aims, the player's mouse does not.
    void SetLocked(bool lock) { locked = lock; }

private:
    bool locked = false;
};
