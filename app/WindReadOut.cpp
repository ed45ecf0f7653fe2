#include "WindReadOut.h"

#include "CGameWorld.h"

#include <cwchar>

std::wstring WindReadOut(const CGameWorld& world)
{
    if (world.choices.wind == WindKind::Still)
        return L"5.00";
    const float wind = world.Wind();
    wchar_t text[32];
    // The unrounded value picks the arrow: 0.04 reads "+0.0 →", while exactly zero gets no arrow.
    const wchar_t* arrow = wind > 0.0f ? L" \u2192" : (wind < 0.0f ? L" \u2190" : L"");
    std::swprintf(text, sizeof text / sizeof text[0], L"%+.1f%ls", static_cast<double>(wind), arrow);
    return text;
}
