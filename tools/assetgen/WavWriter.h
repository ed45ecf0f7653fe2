#pragma once

#include <string>
#include <vector>

// Writes mono 16-bit PCM RIFF/WAVE files.
class WavWriter
{
public:
    // Scales the samples so that the largest magnitude is `peakDb` dBFS.
    static void NormalisePeak(std::vector<double>& samples, double peakDb);

    // Samples are nominally in [-1, 1]; they are clamped, then rounded.
    static bool WriteMono16(const std::string& path, const std::vector<double>& samples, int rate);
};
