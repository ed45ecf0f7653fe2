/*
 * Helpers that give sound tests a private directory, a temporary environment and small WAV files.
 * The two scope classes undo their work in their destructors, and the tone is built whole in
 * memory before it is written.
 */
#include "SoundTestFiles.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>

TempDir::TempDir()
{
    std::random_device random;
    // A random number in the name keeps test programs running at once apart.
    path = std::filesystem::temp_directory_path() / ("jaxo-sound-" + std::to_string(random()));
    std::filesystem::create_directories(path);
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // With an error code, a failed removal is ignored instead of throwing out of the destructor.
    std::filesystem::remove_all(path, ignored);
}

std::string TempDir::File(const std::string& name) const
{
    return (path / name).string();
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name(name)
{
    if (const char* current = std::getenv(name))
    {
        // Copied, because setenv below may invalidate the pointer from getenv.
        old = current;
    }
    setenv(name, value, 1);
}

ScopedEnv::~ScopedEnv()
{
    if (old)
    {
        setenv(name.c_str(), old->c_str(), 1);
    }
    else
    {
        // A variable that was not set before is removed, not left as an empty string.
        unsetenv(name.c_str());
    }
}

namespace
{

// Lowest byte first: 22050 is 0x5622, so four bytes give 22 56 00 00.
void PutLittleEndian(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
    {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

} // namespace

void WriteToneWav(const std::string& file, int mixRate, double seconds)
{
    const auto frames = static_cast<std::uint32_t>(mixRate * seconds);
    const std::uint32_t dataBytes = frames * 2;
    std::string wav = "RIFF";
    // The 44-byte header without its first 8 bytes, plus the samples.
    PutLittleEndian(wav, 36 + dataBytes, 4);
    wav += "WAVEfmt ";
    PutLittleEndian(wav, 16, 4);
    PutLittleEndian(wav, 1, 2); // PCM
    PutLittleEndian(wav, 1, 2); // mono
    PutLittleEndian(wav, static_cast<std::uint32_t>(mixRate), 4);
    PutLittleEndian(wav, static_cast<std::uint32_t>(mixRate) * 2, 4);
    PutLittleEndian(wav, 2, 2);
    PutLittleEndian(wav, 16, 2);
    wav += "data";
    PutLittleEndian(wav, dataBytes, 4);
    for (std::uint32_t i = 0; i < frames; ++i)
    {
        // The sign flips every 50 frames, which at 22050 Hz is about 220 Hz.
        const std::int16_t sample = (i / 50) % 2 == 0 ? 4000 : -4000;
        PutLittleEndian(wav, static_cast<std::uint16_t>(sample), 2);
    }
    WriteBytes(file, wav);
}

void WriteBytes(const std::string& file, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the file is complete on return.
    std::ofstream(file, std::ios::binary) << bytes;
}
