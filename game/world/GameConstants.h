#pragma once

#include <cstdint>

// The game's tuning values, each named once: the game, its tests and its
// tools refer to these names.

// The dialog ticks every 25 ms. A longer tick moves the world in steps of
// at most kMaxStepSeconds, and a tick counts for kMaxTickSeconds at most.
inline constexpr std::int32_t kTickMilliseconds = 25;
inline constexpr float kMaxStepSeconds = 0.05f;
inline constexpr float kMaxTickSeconds = 1.0f;
// The same in whole milliseconds: a longer tick plays as this one does, so
// a recording keeps no more.
inline constexpr std::int32_t kMaxTickMilliseconds = 1000;

// The close-up's rectangle while it follows a hero or the bunch.
inline constexpr float kCloseUpWidth = 66.0f;
inline constexpr float kCloseUpHeight = 40.0f;

// The level: its side edges at +-kLevelEdge, its ceiling at kLevelTop, the
// floor a hero stands on at kFloorY (a hero falling below kFloorCatch is
// put back on it).
inline constexpr float kLevelEdge = 132.0f;
inline constexpr float kLevelTop = 40.0f;
inline constexpr float kFloorY = -31.5f;
inline constexpr float kFloorCatch = -32.0f;
// The middle of a hero's body above its origin, and its radius.
inline constexpr float kBodyRise = 1.5f;
inline constexpr float kBodyRadius = 7.0f;

// The farthest coordinate a command or a stored state may hold, far beyond
// anything the level holds and near enough that no sum overflows: files and
// frames refuse more.
inline constexpr float kLargestCoordinate = 1.0e6f;

// Launch speed per point of power (power runs 1-10).
inline constexpr float kThrowFactor = 9.0f;
inline constexpr float kMinPower = 1.0f;
inline constexpr float kMaxPower = 10.0f;
// Length of the power bar per point of power.
inline constexpr float kPowerBarPerPower = 1.5f;
// Power gained or lost per second of the pulse.
inline constexpr float kPowerRate = 4.0f;

// Downward acceleration of a flying bunch and of a hero, units/s².
inline constexpr float kBananaGravity = 20.0f;
inline constexpr float kHeroGravity = 15.0f;
// Changing wind: a sideways acceleration on the flying bunch of up to
// kWindSteps steps of kWindStep units/s² either way.
inline constexpr float kWindStep = 0.1f;
inline constexpr std::int32_t kWindSteps = 30;
// Sideways speed a steering key adds to the flying bunch per tick.
inline constexpr float kSteeringStep = 0.4f;

// Walking: speed added per tick while the key is held, up to the cap.
inline constexpr float kWalkStep = 2.0f;
inline constexpr float kWalkCap = 15.0f;
inline constexpr float kFriction = 0.4f;
inline constexpr float kJumpSpeed = 25.0f;

// A bunch holds at most this many bananas.
inline constexpr std::int32_t kMaxBunch = 3;
inline constexpr std::int32_t kStartBananas = 17;
inline constexpr std::int32_t kStartHealth = 7;
// Seconds of the movement phase.
inline constexpr float kMovementSeconds = 4.0f;

// Effects take turns on this many sound channels; the music has its own.
inline constexpr std::int32_t kEffectChannels = 32;
