/*
 * Holds one device texture for a loadable resource: each load drops the old texture before asking
 * the device for the new one, so a failure leaves none.
 */
#include "HZRD3D_TextureResource.h"

#include "RenderDevice.h"

HZRD3D_TextureResource::HZRD3D_TextureResource() = default;

HZRD3D_TextureResource::~HZRD3D_TextureResource() = default;

void HZRD3D_TextureResource::Unload()
{
    HZRD3D_Resource::Unload();
    texture.reset();
}

bool HZRD3D_TextureResource::LoadFromFile(const std::wstring& path)
{
    texture.reset();
    if (!GetDevice())
    {
        return false;
    }
    texture = GetDevice()->LoadTexture(ToLocalPath(path), nullptr);
    return texture != nullptr;
}
