#pragma once

#include "HZR_Array.h"

// An HZR_Array that owns its elements: it deletes what it removes and, when
// destroyed, everything it still holds, in index order.
template <typename T>
class HZR_PointerArray : public HZR_Array<T>
{
public:
    bool owns = true;

    HZR_PointerArray() = default;

    ~HZR_PointerArray() override
    {
        if (!owns)
            return;
        // Count is read afresh on every step.
        for (int i = 0; i < this->Count(); ++i)
        {
            T element = this->Get(i);
            if (element != nullptr)
                delete element;
        }
    }

    void RemoveAt(int index) override
    {
        this->CheckIndex(index);
        T element = this->Get(index);
        HZR_Array<T>::RemoveAt(index);
        // Deleted last, once the array no longer lists it.
        if (owns && element != nullptr)
            delete element;
    }
};
