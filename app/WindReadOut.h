#pragma once

#include <string>

class CGameWorld;

// The wind as players read it: "5.00" in still air (the read-out it always
// had), else the signed strength with an arrow the way it blows, "+1.7 →".
std::wstring WindReadOut(const CGameWorld& world);
