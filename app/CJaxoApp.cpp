/*
 * Builds the world with its sound held back, runs the dialog modally and releases the sound
 * through the dialog's first-frame action.
 */
#include "CJaxoApp.h"

#include "CJaxoDlg.h"
#include "HZRD3D_GraphicsSystem.h"
#include "CreateSoundSystem.h"
#include "HeldSoundSystem.h"

CJaxoApp::CJaxoApp() : graphics(HZRD3D_GraphicsSystem::GetInstance()), gameWorld(HoldSound()) {}

CJaxoApp::~CJaxoApp()
{
    graphics.ReleaseContext();
}

std::unique_ptr<SoundSystem> CJaxoApp::HoldSound()
{
    auto held = std::make_unique<HeldSoundSystem>(CreateSoundSystem());
    // Ownership leaves with the returned pointer; this plain one is kept only for the later
    // Release.
    heldSound = held.get();
    return held;
}

bool CJaxoApp::InitInstance(const std::function<void(CJaxoDlg&)>& prepare)
{
    CJaxoDlg dialog(gameWorld);
    dialog.SetFirstFrameAction([this] { heldSound->Release(); });
    if (prepare)
    {
        prepare(dialog);
    }
    if (dialog.DoModal() == -1)
    {
        exitStatus = 1;
    }
    return false;
}
