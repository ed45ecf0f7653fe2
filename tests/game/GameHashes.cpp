// Plays the same random matches on every run, computer against computer at
// random levels with random tick lengths, every other one on a generated
// level with changing wind, and writes each tick's state hash
// (8 bytes, little-endian) to the file named: builds, compilers and
// machines that play the game alike write the same bytes.
//   game_hashes FILE [matches]
#include "CComputerPlayer.h"
#include "CGameInput.h"
#include "CGameWorld.h"
#include "CRandom.h"
#include "SilentSoundSystem.h"
#include "StateHash.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{

constexpr int kMaxTicks = 6000;

bool WriteHash(std::FILE* out, std::uint64_t value)
{
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    return std::fwrite(bytes, 1, sizeof bytes, out) == sizeof bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: game_hashes FILE [matches]\n");
        return 2;
    }
    const int matches = argc > 2 ? std::atoi(argv[2]) : 100;
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr)
    {
        std::perror(argv[1]);
        return 2;
    }
    bool written = true;
    long long ticks = 0;
    for (int m = 0; m < matches && written; ++m)
    {
        CRandom random(static_cast<std::uint64_t>(m) + 1);
        // One draw per statement: the order of a call's arguments is the
        // compiler's choice.
        const auto levelOne = static_cast<ComputerLevel>(random.Between(0, 3));
        const std::uint64_t seedOne = random.Next();
        const auto levelTwo = static_cast<ComputerLevel>(random.Between(0, 3));
        const std::uint64_t seedTwo = random.Next();
        CComputerPlayer one(1, levelOne, seedOne);
        CComputerPlayer two(2, levelTwo, seedTwo);
        CGameWorld world(std::make_unique<SilentSoundSystem>());
        CGameInput input(world);
        if (m % 2 == 1)
        {
            const auto seed = static_cast<std::int32_t>(random.Next());
            world.Choose({LevelKind::Random, seed, WindKind::Changing});
            world.Reset();
        }
        input.ApplyEvent({CommandType::StartReset});
        for (int tick = 0; tick < kMaxTicks && world.state != GameState::GameOver && written; ++tick)
        {
            TickCommand command;
            one.AddInput(world, command);
            two.AddInput(world, command);
            command.milliseconds = random.Between(5, 90);
            input.ApplyTick(command);
            StateHash hash;
            hash.World(world);
            written = WriteHash(out, hash.value);
            ++ticks;
        }
    }
    if (std::fclose(out) != 0 || !written)
    {
        std::perror(argv[1]);
        return 2;
    }
    std::printf("%d matches, %lld ticks hashed\n", matches, ticks);
    return 0;
}
