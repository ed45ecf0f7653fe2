#pragma once

#include "HZR_BoundingBox.h"
#include "HZR_PointerArray.h"
#include "HZR_Primitive.h"

// An owning list of primitives that draws and bounds them as one. Its own
// attributes never reach the draw helper; each element draws with its own.
class HZR_PrimitiveList : public HZR_Primitive
{
public:
    HZR_PrimitiveList() = default;

    void Update(float dt) override;
    // The union of the elements' boxes (circles do not count); null when empty.
    HZR_BoundingVolume* GetBoundingVolume(int level) override;
    void SetDrawAttributes(HZR_DrawHelper* helper) const override;
    void DrawGeometry(int level, HZR_DrawHelper* helper) override;

    // The list owns what it is given.
    void Add(HZR_Primitive* primitive) { elements.Add(primitive); }
    int Count() const { return elements.Count(); }
    // Deletes every element: a level built anew starts from an empty list.
    void Clear()
    {
        while (elements.Count() > 0)
            elements.RemoveAt(elements.Count() - 1);
    }
    // Null for an index outside the list.
    HZR_Primitive* Get(int index) const;

private:
    HZR_PointerArray<HZR_Primitive*> elements;
    HZR_BoundingBox unionBox;
};
