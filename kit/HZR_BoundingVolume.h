#pragma once

#include "Vec3.h"

class HZR_DrawHelper;

enum class HZR_VolumeType
{
    Box = 0,
    Circle = 1,
};

// The extent of a primitive. Volumes live as members or local copies and are
// never deleted through this interface.
class HZR_BoundingVolume
{
public:
    virtual HZR_VolumeType GetType() const = 0;
    virtual Vec3 GetCenter() const = 0;
    // Grows this volume to include the other (which may be null), where supported.
    virtual void Add(const HZR_BoundingVolume* other) = 0;
    // Asked of this volume with the other as argument: the answer depends on the order.
    virtual bool Intersects(const HZR_BoundingVolume& other) const = 0;
    virtual bool ContainsPoint(float x, float y, float z) const = 0;
    virtual void Draw(HZR_DrawHelper* helper) const;

protected:
    HZR_BoundingVolume() = default;
    HZR_BoundingVolume(const HZR_BoundingVolume&) = default;
    HZR_BoundingVolume& operator=(const HZR_BoundingVolume&) = default;
    ~HZR_BoundingVolume() = default;
};
