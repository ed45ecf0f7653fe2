#pragma once

#include "LockstepGame.h"

class CGameInput;
class CGameWorld;
class CMatchRecorder;

// The game a session plays: the world, the input that applies its ticks and
// the recorder that keeps its replay. The app, the tools and the tests all
// play through this one.
class LockstepWorld : public LockstepGame
{
public:
    LockstepWorld(CGameWorld& world, CGameInput& input, CMatchRecorder& recorder);
    ~LockstepWorld() override;
    LockstepWorld(const LockstepWorld&) = delete;
    LockstepWorld& operator=(const LockstepWorld&) = delete;

    int PlayerToMove() const override;
    bool MatchOver() const override;
    void AddLocalInput(CommandSource& local, TickCommand& command) override;
    TickCommand Advance(const TickCommand& command) override;
    std::uint64_t Hash() const override;
    std::vector<std::uint8_t> SaveStart() override;
    bool LoadStart(const std::vector<std::uint8_t>& bytes, std::string& error) override;
    void UseStartTimes(std::function<std::int64_t()> source) override;

private:
    CGameWorld& world;
    CGameInput& input;
    CMatchRecorder& recorder;
    // The recorder's own start times while a session lends it others.
    std::function<std::int64_t()> ownStartTimes;
    bool lent = false;
};
