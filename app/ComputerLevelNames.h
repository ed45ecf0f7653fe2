#pragma once

// The computer player's levels as the player reads them, in ComputerLevel's order.
inline constexpr const char* kComputerLevelNames[] = {"Easy", "Normal", "Hard", "Expert"};
