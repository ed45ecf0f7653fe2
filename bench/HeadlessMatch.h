#pragma once

#include "CGameInput.h"
#include "CGameWorld.h"
#include "CScriptedPlayer.h"

#include <cstdint>
#include <memory>

// Matches the scripted player plays on and on, without a window or device,
// on 25 ms ticks of a stepped clock: winners' matches (lobs of three onto
// the opponent).
class HeadlessMatch
{
public:
    HeadlessMatch();
    ~HeadlessMatch();

    HeadlessMatch(const HeadlessMatch&) = delete;
    HeadlessMatch& operator=(const HeadlessMatch&) = delete;

    void Tick();

    CGameWorld& World() { return *world; }
    CGameInput& Input() { return *input; }
    CScriptedPlayer player;

private:
    std::unique_ptr<CGameWorld> world;
    std::unique_ptr<CGameInput> input;
};
