/*
 * Parses a RIFF/WAVE file held in memory and measures its samples. The whole file is read into one
 * string and its chunks are walked in order; the format chunk has to come before the data chunk,
 * because decoding the samples needs its fields. A chunk that claims more bytes than are left
 * makes the read fail, while unknown chunks are stepped over. Peak and loudness are computed later
 * from the stored samples alone.
 */
#include "WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace
{

// Goes from the highest byte down, so the hex bytes 10 00 00 00 give 16 on any machine. The cast
// keeps bytes from 0x80 up from being sign-extended.
std::uint32_t U32(const std::string& d, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(d[at + i]);
    return v;
}

std::uint16_t U16(const std::string& d, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(d[at]) |
                                      (static_cast<unsigned char>(d[at + 1]) << 8));
}

} // namespace

std::optional<WavFile> WavFile::Read(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    const std::string d((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (d.size() < 12 || d.compare(0, 4, "RIFF") != 0 || d.compare(8, 4, "WAVE") != 0)
        return std::nullopt;
    WavFile wav;
    bool haveFormat = false;
    bool haveData = false;
    // Walk the chunks; odd-sized chunks are padded to an even length.
    for (std::size_t at = 12; at + 8 <= d.size();)
    {
        const std::string id = d.substr(at, 4);
        const std::size_t size = U32(d, at + 4);
        const std::size_t body = at + 8;
        if (body + size > d.size())
            return std::nullopt;
        if (id == "fmt " && size >= 16)
        {
            wav.format = U16(d, body);
            wav.channels = U16(d, body + 2);
            wav.rate = static_cast<int>(U32(d, body + 4));
            wav.bits = U16(d, body + 14);
            haveFormat = true;
        }
        else if (id == "data" && haveFormat)
        {
            // Other bit depths still read successfully, but with no samples. A stereo frame is 4
            // bytes, of which the first 2 are kept; a partial frame at the end is dropped.
            if (wav.bits == 16 && wav.channels > 0)
            {
                const std::size_t frame = 2 * static_cast<std::size_t>(wav.channels);
                for (std::size_t p = body; p + frame <= body + size; p += frame)
                    wav.samples.push_back(static_cast<std::int16_t>(U16(d, p)));
            }
            haveData = true;
        }
        at = body + size + (size & 1u);
    }
    if (!haveFormat || !haveData)
        return std::nullopt;
    return wav;
}

int WavFile::Peak() const
{
    // Kept as int because a sample of -32768 gives a peak of 32768, beyond 16 bits.
    int peak = 0;
    for (std::int16_t s : samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

double WavFile::Rms() const
{
    if (samples.empty())
        return 0.0;
    double power = 0.0;
    for (std::int16_t s : samples)
        power += static_cast<double>(s) * s;
    return std::sqrt(power / static_cast<double>(samples.size()));
}
