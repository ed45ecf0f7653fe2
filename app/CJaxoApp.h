#pragma once

#include "CGameWorld.h"

#include <functional>
#include <memory>

class CJaxoDlg;
class HeldSoundSystem;
class HZRD3D_GraphicsSystem;
class SoundSystem;

// The application: the graphics system first, then the one game world, both
// before any window; the dialog runs inside InitInstance.
class CJaxoApp
{
public:
    CJaxoApp();
    // Lets the graphics context go while the windowing system still exists.
    ~CJaxoApp();

    CJaxoApp(const CJaxoApp&) = delete;
    CJaxoApp& operator=(const CJaxoApp&) = delete;

    // Runs the dialog until it closes; false, so the application then ends.
    // The preparation, when given, sees the dialog before it initialises.
    bool InitInstance(const std::function<void(CJaxoDlg&)>& prepare = {});
    // 1 when the dialog could not start (its message was shown), else 0.
    int ExitStatus() const { return exitStatus; }

private:
    // The game's sound, held until the first frame is up.
    std::unique_ptr<SoundSystem> HoldSound();

    HZRD3D_GraphicsSystem& graphics;
    int exitStatus = 0;
    // Set while the world is made, so declared before it.
    HeldSoundSystem* heldSound = nullptr;

public:
    CGameWorld gameWorld;
};
