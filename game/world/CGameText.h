#pragma once

#include "HZR_Color.h"
#include "Vec3.h"

// A floating announcement drawn by one of the two views. The text points at
// a string constant: records are made every turn and must not copy it.
struct CGameText
{
    float lifetime = 0.0f;
    const wchar_t* text = L"";
    Vec3 position;
    int size = 0;
    HZR_Color color;
    bool inEditorView = false;
    bool drifts = false;
};
