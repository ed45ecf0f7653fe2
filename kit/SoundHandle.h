#pragma once

// A sound as its system knows it: an id into that system's tables. A
// default-made handle is empty; loading gives one when the file is missing or
// unreadable, and playing it does nothing. Kind keeps streams and samples
// apart at compile time.
template <typename Kind>
class SoundHandle
{
public:
    SoundHandle() = default;
    explicit SoundHandle(int id) : id(id) {}

    bool IsEmpty() const { return id < 0; }
    int Id() const { return id; }

    bool operator==(const SoundHandle& other) const = default;

private:
    int id = -1;
};

struct SoundStreamKind;
struct SoundSampleKind;
using SoundStream = SoundHandle<SoundStreamKind>;
using SoundSample = SoundHandle<SoundSampleKind>;
