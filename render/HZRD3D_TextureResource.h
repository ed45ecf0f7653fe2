#pragma once

#include "HZRD3D_Resource.h"

class DeviceTexture;

// An image file loaded as a device texture.
class HZRD3D_TextureResource : public HZRD3D_Resource
{
public:
    HZRD3D_TextureResource();
    ~HZRD3D_TextureResource() override;

    void Unload() override;
    bool LoadFromFile(const std::wstring& path) override;

    // Null until a load succeeded.
    const std::shared_ptr<DeviceTexture>& GetTexture() const { return texture; }

private:
    std::shared_ptr<DeviceTexture> texture;
};
