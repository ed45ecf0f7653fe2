#include "CJaxoApp.h"

#include "CJaxoDlg.h"
#include "HZRD3D_GraphicsSystem.h"

CJaxoApp::CJaxoApp() : graphics(HZRD3D_GraphicsSystem::GetInstance()) {}

CJaxoApp::~CJaxoApp()
{
    graphics.ReleaseContext();
}

bool CJaxoApp::InitInstance(const std::function<void(CJaxoDlg&)>& prepare)
{
    CJaxoDlg dialog(gameWorld);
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
