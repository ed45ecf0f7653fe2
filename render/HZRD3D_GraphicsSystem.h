#pragma once

#include "HZR_PointerArray.h"
#include "HZRD3D_TextureResource.h"
#include "RendererChoice.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

class HeadlessDevice;
class RenderDevice;
class SwapChain;
class WindowRef;

// The single owner of the rendering device: creates it once, hands each view
// window a swap chain and keeps the texture cache, sorted by name. It exists
// from program start without a device, so it never needs Qt until a context
// is created.
class HZRD3D_GraphicsSystem
{
public:
    static HZRD3D_GraphicsSystem& GetInstance();

    virtual ~HZRD3D_GraphicsSystem();

    HZRD3D_GraphicsSystem(const HZRD3D_GraphicsSystem&) = delete;
    HZRD3D_GraphicsSystem& operator=(const HZRD3D_GraphicsSystem&) = delete;

    // The device for the program, of the kind chosen; true at once when a
    // device exists. Where OpenGL cannot be had the raster device draws
    // instead; a failure of both is shown in a message box.
    bool CreateGraphicsContext(const WindowRef& focus);
    // The kind of device CreateGraphicsContext makes (OpenGL until set; Auto
    // counts as OpenGL).
    void SetRenderer(Renderer kind) { renderer = kind; }
    // Told, instead of the standard line, when OpenGL was chosen but failed
    // and the raster device draws instead (to correct a cached answer).
    void SetOpenGlFallback(std::function<void(const std::string& error)> told)
    {
        openGlFallback = std::move(told);
    }
    // The message box text for a device that failed for that reason.
    static std::wstring GraphicsFailureText(const std::string& reason);
    // A recording device that needs no display, for tests and tools. When a
    // device exists already, that one if it is headless, else null.
    std::shared_ptr<HeadlessDevice> CreateHeadlessContext();
    // Back to the start: no device, no swap chains handed out, empty cache.
    void ReleaseContext();

    // No reference is added; null while there is no device.
    RenderDevice* GetDevice() const { return device.get(); }
    // A counted reference for holders that must keep the device alive.
    std::shared_ptr<RenderDevice> GetDeviceReference() const { return device; }

    // A new swap chain sized to the window's client area; null when there is
    // no device, the window is gone or its client area is empty.
    std::shared_ptr<SwapChain> CreateSwapChain(const WindowRef& window);
    int GetSwapChainsHandedOut() const { return swapChainsHandedOut; }

    // The cached texture of that exact name; with load, a miss loads and
    // caches it. A name that failed to load is remembered and not tried
    // again, so its report shows once. The cache keeps ownership.
    HZRD3D_TextureResource* FindTexture(const std::wstring& name, bool load);
    // Lets names that failed be searched for and reported again.
    void ForgetFailedTextures() { failedNames.clear(); }
    bool BindTexture(const std::wstring& name, int stage);
    void UnbindTexture(int stage);

    int GetTextureCount() const { return textures.Count(); }
    int GetFailedTextureCount() const { return static_cast<int>(failedNames.size()); }
    const HZRD3D_TextureResource* GetTexture(int index) const { return textures.Get(index); }

    // Exact, case-sensitive order of names by unsigned code units, shorter
    // first on a common prefix.
    static int CompareNames(const std::wstring& a, const std::wstring& b);

private:
    HZRD3D_GraphicsSystem();

    void ClearTextures();
    void InsertTexture(HZRD3D_TextureResource* texture);

    std::shared_ptr<RenderDevice> device;
    Renderer renderer = Renderer::OpenGl;
    std::function<void(const std::string&)> openGlFallback;
    int swapChainsHandedOut = 0;
    HZR_PointerArray<HZRD3D_TextureResource*> textures;
    std::set<std::wstring> failedNames;
};
