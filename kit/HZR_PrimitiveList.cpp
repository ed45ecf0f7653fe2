/*
 * Forwards updates, drawing and bounds queries to the elements in index order, skipping null
 * entries. The union is rebuilt in one member on each query, so a pointer from an earlier call
 * shows the newer box.
 */
#include "HZR_PrimitiveList.h"

void HZR_PrimitiveList::Update(float dt)
{
    for (int i = 0; i < elements.Count(); ++i)
    {
        if (HZR_Primitive* element = elements.Get(i))
            element->Update(dt);
    }
}

HZR_BoundingVolume* HZR_PrimitiveList::GetBoundingVolume(int level)
{
    if (elements.Count() == 0)
        return nullptr;
    // Without this the box would keep the extent of elements that have since moved.
    unionBox.MakeEmpty();
    for (int i = 0; i < elements.Count(); ++i)
    {
        if (HZR_Primitive* element = elements.Get(i))
            unionBox.Add(element->GetBoundingVolume(level));
    }
    return &unionBox;
}

void HZR_PrimitiveList::SetDrawAttributes(HZR_DrawHelper*) const {}

void HZR_PrimitiveList::DrawGeometry(int level, HZR_DrawHelper* helper)
{
    const int count = elements.Count();
    for (int i = 0; i < count; ++i)
    {
        if (HZR_Primitive* element = elements.Get(i))
            element->Draw(level, helper);
    }
}

HZR_Primitive* HZR_PrimitiveList::Get(int index) const
{
    if (index < 0 || index >= elements.Count())
        return nullptr;
    return elements.Get(index);
}
