#pragma once

#include "HZR_IndexError.h"

#include <vector>

// A growable sequence of pointers (T is a pointer type). It owns nothing.
template <typename T>
class HZR_Array
{
public:
    HZR_Array() = default;
    virtual ~HZR_Array() = default;

    HZR_Array(const HZR_Array&) = delete;
    HZR_Array& operator=(const HZR_Array&) = delete;

    // Copies the other's pointers, not what they point to.
    virtual HZR_Array& Assign(const HZR_Array& other)
    {
        if (&other != this)
            elements = other.elements;
        return *this;
    }

    // Later elements move down by one.
    virtual void RemoveAt(int index)
    {
        CheckIndex(index);
        elements.erase(elements.begin() + index);
    }

    int Count() const { return static_cast<int>(elements.size()); }
    void Add(T element) { elements.push_back(element); }

    T Get(int index) const
    {
        CheckIndex(index);
        return elements[static_cast<std::size_t>(index)];
    }

protected:
    void CheckIndex(int index) const
    {
        if (index < 0 || index >= Count())
            HZR_IndexError(index, Count());
    }

private:
    std::vector<T> elements;
};
