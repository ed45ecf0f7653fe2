#pragma once

#include <filesystem>
#include <optional>
#include <string>

// A fresh directory under the system's temp dir, removed again afterwards.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string File(const std::string& name) const;

private:
    std::filesystem::path path;
};

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name;
    std::optional<std::string> old;
};

// A mono 16-bit PCM WAV of a square tone, long enough to be still playing
// when a test looks.
void WriteToneWav(const std::string& file, int mixRate, double seconds);
void WriteBytes(const std::string& file, const std::string& bytes);
