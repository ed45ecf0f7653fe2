#include "HZRD3D_GraphicsSystem.h"

#include "FingerprintingDevice.h"
#include "HeadlessDevice.h"
#include "MessageBox.h"
#include "RasterDevice.h"
#include "RenderDevice.h"

#include <QGuiApplication>
#include <QString>

#include <cstdio>

std::wstring HZRD3D_GraphicsSystem::GraphicsFailureText(const std::string& reason)
{
    return L"The game cannot draw its views: " + QString::fromStdString(reason).toStdWString() +
           L".\n\nIt needs OpenGL 3.3. Update or install the graphics driver (on a remote or virtual "
           L"display, start the game on the local desktop instead). The game will now close.";
}

HZRD3D_GraphicsSystem& HZRD3D_GraphicsSystem::GetInstance()
{
    static HZRD3D_GraphicsSystem instance;
    return instance;
}

HZRD3D_GraphicsSystem::HZRD3D_GraphicsSystem() = default;

HZRD3D_GraphicsSystem::~HZRD3D_GraphicsSystem()
{
    // Runs at exit, usually after the application object is gone; the device
    // objects then leave their GL names to the process exit instead of
    // touching a dead context.
    ClearTextures();
    device.reset();
}

bool HZRD3D_GraphicsSystem::CreateGraphicsContext(const WindowRef& focus)
{
    if (device)
    {
        return true;
    }
    // The raster device's texts need an application's fonts.
    const bool rasterPossible = QGuiApplication::instance() != nullptr;
    std::shared_ptr<RenderDevice> made;
    std::string error;
    if (renderer == Renderer::Raster && rasterPossible)
    {
        made = CreateRasterDevice();
    }
    else
    {
        made = CreateOpenGlDevice(focus, &error);
        if (!made && rasterPossible)
        {
            if (openGlFallback)
            {
                openGlFallback(error);
            }
            else
            {
                std::fprintf(stderr, "jaxo: no OpenGL device (%s); drawing with the raster device\n",
                             error.c_str());
            }
            made = CreateRasterDevice();
        }
    }
    if (!made)
    {
        std::fprintf(stderr, "jaxo: the graphics cannot start: %s\n", error.c_str());
        ShowMessageBox(nullptr, GraphicsFailureText(error), L"HZRD3D_GraphicsSystem::CreateGraphicsContext",
                       MessageIcon::Error);
        return false;
    }
    // Views tell an unchanged frame by its fingerprint, taken in front of
    // the device.
    device = std::make_shared<FingerprintingDevice>(std::move(made));
    return true;
}

std::shared_ptr<HeadlessDevice> HZRD3D_GraphicsSystem::CreateHeadlessContext()
{
    if (device)
    {
        return std::dynamic_pointer_cast<HeadlessDevice>(device);
    }
    auto headless = CreateHeadlessDevice();
    device = headless;
    return headless;
}

void HZRD3D_GraphicsSystem::ReleaseContext()
{
    ClearTextures();
    failedNames.clear();
    swapChainsHandedOut = 0;
    device.reset();
}

std::shared_ptr<SwapChain> HZRD3D_GraphicsSystem::CreateSwapChain(const WindowRef& window)
{
    if (!device || !window.IsAlive() || window.ClientWidth() <= 0 || window.ClientHeight() <= 0)
    {
        return nullptr;
    }
    // Every window gets a chain of its own size, the first one too; the count
    // still includes a chain the device failed to create.
    ++swapChainsHandedOut;
    return device->CreateSwapChain(window);
}

int HZRD3D_GraphicsSystem::CompareNames(const std::wstring& a, const std::wstring& b)
{
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i)
    {
        const auto ca = static_cast<std::uint32_t>(a[i]);
        const auto cb = static_cast<std::uint32_t>(b[i]);
        if (ca != cb)
        {
            return ca < cb ? -1 : 1;
        }
    }
    if (a.size() == b.size())
    {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

HZRD3D_TextureResource* HZRD3D_GraphicsSystem::FindTexture(const std::wstring& name, bool load)
{
    if (name.empty())
    {
        return nullptr;
    }
    int low = 0;
    int high = textures.Count() - 1;
    while (low <= high)
    {
        const int middle = low + (high - low) / 2;
        HZRD3D_TextureResource* candidate = textures.Get(middle);
        const int order = CompareNames(candidate->GetName(), name);
        if (order == 0)
        {
            return candidate;
        }
        if (order < 0)
        {
            low = middle + 1;
        }
        else
        {
            high = middle - 1;
        }
    }
    // A failed name is not searched for and decoded again on every bind:
    // that would cost each frame a full decode and lock the status line.
    if (!load || failedNames.contains(name))
    {
        return nullptr;
    }

    auto* texture = new HZRD3D_TextureResource;
    if (!texture->Load(device, name))
    {
        delete texture;
        // Without a device nothing was tried; a later device may succeed.
        if (device)
        {
            failedNames.insert(name);
        }
        return nullptr;
    }
    InsertTexture(texture);
    return texture;
}

void HZRD3D_GraphicsSystem::InsertTexture(HZRD3D_TextureResource* texture)
{
    // Linear insertion is fine for the handful of textures a game uses.
    HZR_Array<HZRD3D_TextureResource*> sorted;
    bool inserted = false;
    for (int i = 0; i < textures.Count(); ++i)
    {
        HZRD3D_TextureResource* cached = textures.Get(i);
        if (!inserted && CompareNames(cached->GetName(), texture->GetName()) > 0)
        {
            sorted.Add(texture);
            inserted = true;
        }
        sorted.Add(cached);
    }
    if (!inserted)
    {
        sorted.Add(texture);
    }
    // Same pointers, new order: Assign deletes nothing.
    textures.Assign(sorted);
}

bool HZRD3D_GraphicsSystem::BindTexture(const std::wstring& name, int stage)
{
    HZRD3D_TextureResource* texture = FindTexture(name, true);
    if (!texture || !device)
    {
        return false;
    }
    device->BindTexture(stage, texture->GetTexture());
    return true;
}

void HZRD3D_GraphicsSystem::UnbindTexture(int stage)
{
    if (device)
    {
        device->UnbindTexture(stage);
    }
}

void HZRD3D_GraphicsSystem::ClearTextures()
{
    while (textures.Count() > 0)
    {
        textures.RemoveAt(textures.Count() - 1);
    }
}
