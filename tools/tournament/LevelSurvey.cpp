/*
 * Makes and checks a run of levels with consecutive seeds. Only the generation is timed, in
 * processor time of this thread; the check that follows stays outside the measurement. The times
 * are sorted at the end to read off the median and the slowest.
 */
#include "LevelSurvey.h"

#include "LevelCheck.h"
#include "LevelGenerator.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace
{

constexpr std::size_t kUnfairKept = 20;

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

} // namespace

LevelSurvey SurveyLevels(std::int32_t first, int count, bool print)
{
    LevelSurvey survey;
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(count));
    // The volatile sum uses each level, so the compiler cannot drop the generation being timed.
    volatile float keep = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        // Added as unsigned, because signed overflow is undefined: the seed after 2147483647 is
        // -2147483648.
        const auto seed = static_cast<std::int32_t>(static_cast<std::uint32_t>(first) + static_cast<std::uint32_t>(i));
        const double begin = CpuSeconds();
        const LevelLayout level = GenerateLevel(seed);
        micros.push_back((CpuSeconds() - begin) * 1e6);
        keep = keep + level.rockRadius;

        const LevelVerdict verdict = CheckLevel(seed);
        ++survey.checked;
        if (verdict.Fair())
            ++survey.fair;
        else
        {
            if (survey.unfair.size() < kUnfairKept)
                survey.unfair.push_back(seed);
            if (print)
                std::printf("Level seed %d: %s\n", seed, verdict.Broken().c_str());
        }
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty())
    {
        survey.medianMicroseconds = micros[micros.size() / 2];
        survey.slowestMicroseconds = micros.back();
    }
    return survey;
}
