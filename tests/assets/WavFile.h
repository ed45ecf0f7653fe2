#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A RIFF/WAVE file as read back for checking: its format fields and, for
// 16-bit PCM, its samples (first channel only).
struct WavFile
{
    int format = 0; // 1 = PCM
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<std::int16_t> samples;

    // Empty when the file is missing or is not a well-formed RIFF/WAVE file.
    static std::optional<WavFile> Read(const std::string& path);

    double Seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0.0; }
    int Peak() const;
    double Rms() const;
};
