/*
 * Loads one recorded match, runs it through CReplayVerifier and turns the outcome into one printed
 * line and an exit status.
 */
#include "VerifyCommand.h"

#include "CReplayVerifier.h"
#include "ReplayCode.h"
#include "SafeFile.h"

int VerifyCommand(const std::string& fileOrCode, std::FILE* out, std::FILE* err)
{
    std::string name;
    MatchRecord record;
    std::string error;
    if (!ReplayCode::LoadFileOrCode(fileOrCode, record, name, error))
    {
        std::fprintf(err, "jaxo: %s: %s\n", name.c_str(), SafeFile::Escaped(error).c_str());
        return 1;
    }
    const CReplayVerifier::Result result = CReplayVerifier::Run(record);
    if (!result.matches)
    {
        std::fprintf(err, "jaxo: %s: %s\n", name.c_str(), result.reason.c_str());
        return 1;
    }
    // The fraction of a second is dropped: 125900 ms gives 125 seconds, which prints as 2:05
    // because the remainder is padded to two digits.
    const long long seconds = static_cast<long long>(result.milliseconds / 1000);
    std::fprintf(out, "jaxo: %s: verified, %u ticks (%lld:%02lld of play), final state %016llx as recorded\n",
                 name.c_str(), result.ticks, seconds / 60, seconds % 60,
                 static_cast<unsigned long long>(result.finalHash));
    return 0;
}
