#pragma once

#include <memory>
#include <string>

class RenderDevice;

// A loadable object of the graphics system's cache. It remembers the device
// it was loaded for and the name it was requested under (not the resolved
// path), and finds its file through a fixed list of directories.
class HZRD3D_Resource
{
public:
    HZRD3D_Resource();
    virtual ~HZRD3D_Resource();

    HZRD3D_Resource(const HZRD3D_Resource&) = delete;
    HZRD3D_Resource& operator=(const HZRD3D_Resource&) = delete;

    // Finds the file and loads it; failures go to the status line (except a
    // missing device). A failed load keeps device and name until Unload.
    virtual bool Load(const std::shared_ptr<RenderDevice>& device, const std::wstring& name);
    virtual void Unload();
    virtual bool LoadFromFile(const std::wstring& path) = 0;

    // The first of name, ./Textures/name, Textures/name, ./MeshFiles/name,
    // MeshFiles/name that is a regular file and opens for reading, else the
    // name in the asset folder (AssetFolder); empty when none is.
    static std::wstring FindFile(const std::wstring& name);
    const std::wstring& GetName() const { return name; }

protected:
    const std::shared_ptr<RenderDevice>& GetDevice() const { return device; }
    // File names are wide; the file system takes UTF-8.
    static std::string ToLocalPath(const std::wstring& path);

private:
    std::shared_ptr<RenderDevice> device;
    std::wstring name;
};
