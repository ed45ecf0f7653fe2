#pragma once

// Files as a hostile person or program may leave them, for the table of each
// file the game reads, and a way to run one case in a child process bounded
// in time and watched for memory (a hang or a huge allocation shows up there
// instead of stopping the test program).

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

enum class Hostile
{
    Fifo,
    Device,
    Folder,
    LinkLoop,
    LinkToDevice,
    Huge,
    Empty,
    Unreadable,
};

struct HostileCase
{
    const char* name;
    Hostile kind;
};

inline constexpr HostileCase kHostileCases[] = {
    {"a FIFO", Hostile::Fifo},
    {"a device", Hostile::Device},
    {"a folder", Hostile::Folder},
    {"a link loop", Hostile::LinkLoop},
    {"a link to a device", Hostile::LinkToDevice},
    {"a huge file", Hostile::Huge},
    {"an empty file", Hostile::Empty},
    {"an unreadable file", Hostile::Unreadable},
};

// Makes `path` that kind of thing. A device is a twin of /dev/null made in
// place (root only; false otherwise), so a faulty write replaces the twin,
// never the real one. A huge file is sparse: `hugeBytes` long, no disk used.
inline bool MakeHostile(const std::string& path, Hostile kind, std::size_t hugeBytes)
{
    ::unlink(path.c_str());
    ::rmdir(path.c_str());
    const std::string twin = path + ".device";
    switch (kind)
    {
    case Hostile::Fifo:
        return ::mkfifo(path.c_str(), 0666) == 0;
    case Hostile::Device:
        return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    case Hostile::Folder:
        return ::mkdir(path.c_str(), 0777) == 0;
    case Hostile::LinkLoop:
    {
        const std::string other = path + ".loop";
        ::unlink(other.c_str());
        return ::symlink(other.c_str(), path.c_str()) == 0 && ::symlink(path.c_str(), other.c_str()) == 0;
    }
    case Hostile::LinkToDevice:
        ::unlink(twin.c_str());
        return ::mknod(twin.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 &&
               ::symlink(twin.c_str(), path.c_str()) == 0;
    case Hostile::Huge:
    case Hostile::Empty:
    case Hostile::Unreadable:
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const bool made =
            fd >= 0 && ::ftruncate(fd, static_cast<off_t>(kind == Hostile::Huge ? hugeBytes : 0)) == 0;
        if (fd >= 0)
            ::close(fd);
        if (kind == Hostile::Unreadable && made)
        {
            // A file nobody may read needs something to read.
            const int out = ::open(path.c_str(), O_WRONLY);
            const bool written = out >= 0 && ::write(out, "x", 1) == 1;
            if (out >= 0)
                ::close(out);
            return written && ::chmod(path.c_str(), 0) == 0;
        }
        return made;
    }
    }
    return false;
}

// What reading a small or refused file may add to a process's peak; the
// sanitizers' bookkeeping adds more on its own.
#ifdef __SANITIZE_ADDRESS__
inline constexpr long kSmallReadKilobytes = 64 * 1024;
#else
inline constexpr long kSmallReadKilobytes = 8 * 1024;
#endif

struct Bounded
{
    // The child's exit code; -1 when it was killed (it hung past the limit).
    int result = -1;
    double seconds = 0.0;
    // Its peak memory beyond what it inherited from this process.
    long extraKilobytes = 0;
};

inline long ResidentKilobytes()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    long kilobytes = 0;
    char line[256];
    while (status && std::fgets(line, sizeof line, status))
    {
        if (std::strncmp(line, "VmRSS:", 6) == 0)
            kilobytes = std::atol(line + 6);
    }
    if (status)
        std::fclose(status);
    return kilobytes;
}

// Runs `job` in a child process (as the user "nobody" when `unprivileged`,
// as root reads and writes what it likes), killed after `limitSeconds`.
inline Bounded RunBounded(const std::function<int()>& job, bool unprivileged = false, int limitSeconds = 5)
{
    std::fflush(nullptr);
    const long inherited = ResidentKilobytes();
    const auto started = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::alarm(static_cast<unsigned>(limitSeconds));
        if (unprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(99);
        ::_exit(job());
    }
    Bounded bounded;
    int status = 0;
    rusage usage{};
    if (child > 0 && ::wait4(child, &status, 0, &usage) == child)
    {
        bounded.result = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        bounded.extraKilobytes = usage.ru_maxrss - inherited;
    }
    bounded.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return bounded;
}
