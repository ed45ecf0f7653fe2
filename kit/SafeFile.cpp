/*
 * Reads files after checking their type and size, and writes them through a temporary file beside
 * the target. Reading goes through OpenRegular to ReadUpTo; writing goes through WriteTarget,
 * SplitPath, TemporaryTag and WriteAll to a rename. Reasons for system failures are built from
 * errno, so each must be made, or errno saved, before another system call can change it. The
 * temporary name that Write builds is the pattern IsTemporaryName accepts and CleanLeftovers
 * deletes by, so these must change together.
 */
#include "SafeFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace SafeFile
{

namespace
{

constexpr std::string_view kTemporaryEnd = ".tmp";
// Twelve hex digits hold 48 bits, matching the mask and the %012llx in TemporaryTag.
constexpr std::size_t kTemporaryTagChars = 12;

std::string SystemError(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

// Why a file of this type is not read or written; empty for a regular file.
std::string NotAFile(mode_t mode)
{
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return "is a folder, not a file";
    if (S_ISFIFO(mode))
        return "is a pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "is a device, not a file";
    if (S_ISSOCK(mode))
        return "is a socket, not a file";
    return "is not a regular file";
}

// Opens a regular file for reading: looked at before opening (so no device
// is ever opened), opened without blocking, looked at again once open (it
// may have been swapped in between). -1 with the reason otherwise.
int OpenRegular(const std::string& path, struct stat& info, std::string& error)
{
    if (::stat(path.c_str(), &info) != 0)
    {
        error = SystemError("cannot open");
        return -1;
    }
    if (error = NotAFile(info.st_mode); !error.empty())
        return -1;
    // O_NONBLOCK matters if a pipe took the name after the check above: opening it would otherwise
    // wait for a writer. O_NOCTTY keeps a terminal from becoming the process's controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
    {
        error = SystemError("cannot open");
        return -1;
    }
    if (::fstat(fd, &info) != 0 || !(error = NotAFile(info.st_mode)).empty())
    {
        // The type check above left error empty, so if it is still empty here, fstat itself failed
        // and errno holds the reason.
        if (error.empty())
            error = SystemError("cannot read");
        ::close(fd);
        return -1;
    }
    return fd;
}

// Up to `count` bytes; fewer only at the end of the file.
bool ReadUpTo(int fd, std::size_t count, std::vector<std::uint8_t>& bytes, std::string& error)
{
    // Sized for the whole request first, then cut down to what arrived.
    bytes.resize(count);
    std::size_t got = 0;
    while (got < count)
    {
        const ssize_t n = ::read(fd, bytes.data() + got, count - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            error = SystemError("cannot read");
            bytes.clear();
            return false;
        }
        // Zero means the end of the file, which is not an error.
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return true;
}

std::string TooLarge(std::size_t maxBytes)
{
    // A limit of 1048576 reads as "1 MB", one of 1500 as "1500 bytes".
    constexpr std::size_t megabyte = std::size_t{1} << 20;
    return "too large (more than " +
           (maxBytes % megabyte == 0 ? std::to_string(maxBytes / megabyte) + " MB"
                                     : std::to_string(maxBytes) + " bytes") +
           ")";
}

std::string TemporaryTag()
{
    // The counter tells apart writes within one process and the process id those of two processes,
    // on top of the random bits. Tags can still clash after the cut to 48 bits; Write then draws
    // another.
    static std::atomic<std::uint64_t> counter{0};
    std::random_device device;
    std::uint64_t value = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    value ^= counter.fetch_add(1) * 0x9e3779b97f4a7c15ull ^ static_cast<std::uint64_t>(::getpid());
    char text[kTemporaryTagChars + 1];
    std::snprintf(text, sizeof text, "%012llx", static_cast<unsigned long long>(value & 0xffffffffffffull));
    return text;
}

void SplitPath(const std::string& path, std::string& folder, std::string& name)
{
    // "a.txt" gives "." and "a.txt", "/a.txt" gives "/" and "a.txt", and "/x/a.txt" gives "/x" and
    // "a.txt".
    const std::size_t slash = path.rfind('/');
    folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file to write in place of `path`: itself, or the regular file its
// link leads to. Empty with the reason when it is anything else.
std::string WriteTarget(const std::string& path, mode_t& mode, std::string& error)
{
    struct stat info
    {
    };
    // The mode for a new file; an existing one's permission bits replace it below.
    mode = 0644;
    if (::lstat(path.c_str(), &info) != 0)
    {
        // A missing name is fine here: the write will create it.
        if (errno == ENOENT)
            return path;
        error = SystemError("cannot write");
        return {};
    }
    if (!S_ISLNK(info.st_mode))
    {
        error = NotAFile(info.st_mode);
        mode = info.st_mode & 07777;
        return error.empty() ? path : std::string();
    }
    // lstat described the link itself; stat follows it, so ENOENT now means that its target is
    // missing.
    if (::stat(path.c_str(), &info) != 0)
    {
        error = errno == ENOENT ? "is a link to nothing" : SystemError("cannot follow the link");
        return {};
    }
    if (!S_ISREG(info.st_mode))
    {
        error = "is a link to something that " + NotAFile(info.st_mode);
        return {};
    }
    char resolved[PATH_MAX];
    // Renaming onto the link's own path would replace the link, so the caller gets the path of the
    // file behind it.
    if (!::realpath(path.c_str(), resolved))
    {
        error = SystemError("cannot follow the link");
        return {};
    }
    mode = info.st_mode & 07777;
    return resolved;
}

bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes)
{
    std::size_t written = 0;
    while (written < bytes.size())
    {
        // One write may take only part of the data, so the loop goes on from where it stopped.
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            // A result of 0 sets no errno, and the caller builds its message from errno.
            if (n == 0)
                errno = EIO;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool Read(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes, std::string& error)
{
    bytes.clear();
    struct stat info
    {
    };
    const int fd = OpenRegular(path, info, error);
    if (fd < 0)
        return false;
    const auto size = static_cast<std::size_t>(info.st_size);
    if (info.st_size < 0 || size > maxBytes)
    {
        ::close(fd);
        error = TooLarge(maxBytes);
        return false;
    }
    // One byte more than the size says tells a file that grew meanwhile.
    const bool read = ReadUpTo(fd, size + 1, bytes, error);
    ::close(fd);
    // With a limit of 100 and a file that had 100 bytes but has gained one since, 101 bytes arrive
    // and are refused.
    if (read && bytes.size() > maxBytes)
    {
        bytes.clear();
        error = TooLarge(maxBytes);
        return false;
    }
    return read;
}

bool IsRegular(const std::string& path, std::size_t maxBytes, std::string& error)
{
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0)
    {
        error = SystemError("cannot open");
        return false;
    }
    if (error = NotAFile(info.st_mode); !error.empty())
        return false;
    if (static_cast<std::size_t>(info.st_size) > maxBytes)
    {
        error = TooLarge(maxBytes);
        return false;
    }
    return true;
}

bool ReadStart(const std::string& path, std::size_t count, std::vector<std::uint8_t>& bytes,
               std::string& error)
{
    bytes.clear();
    struct stat info
    {
    };
    const int fd = OpenRegular(path, info, error);
    if (fd < 0)
        return false;
    // No size limit applies: a huge file gives its first bytes, and one shorter than count gives
    // all it has and still succeeds.
    const bool read = ReadUpTo(fd, count, bytes, error);
    ::close(fd);
    return read;
}

bool Write(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error,
           Replace replace, bool* exists)
{
    // Cleared first, so it is set only when the name was found taken.
    if (exists)
        *exists = false;
    mode_t mode = 0644;
    const std::string target = WriteTarget(path, mode, error);
    if (target.empty())
        return false;
    std::string folder;
    std::string name;
    SplitPath(target, folder, name);
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 8; ++attempt)
    {
        temporary = folder + "/." + name + "." + TemporaryTag() + std::string(kTemporaryEnd);
        // O_EXCL fails on a name already in use, which is the one error worth another tag. Mode
        // 0600 keeps the contents to the owner until the final mode is set.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
    {
        error = SystemError("cannot create a file");
        return false;
    }
    const auto fail = [&](const char* what)
    {
        // The reason is taken before unlink can change errno.
        error = SystemError(what);
        ::unlink(temporary.c_str());
        return false;
    };
    // Never a file its owner cannot read back or write again (one left at
    // mode 000 would fail every later start the same way).
    mode |= S_IRUSR | S_IWUSR;
    // The data must reach the disk before the rename; otherwise a crash could leave the final name
    // on an incomplete file. fchmod sets the mode exactly, where the one given to open is cut by
    // the umask.
    if (!WriteAll(fd, bytes) || ::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)
    {
        // close may change errno, so the first failure's cause is kept for the message.
        const int cause = errno;
        ::close(fd);
        errno = cause;
        return fail("cannot write");
    }
    // Some file systems report a failed write only at close.
    if (::close(fd) != 0)
        return fail("cannot write");
    if (replace == Replace::No)
    {
        // Fails rather than replace a file another writer put there; a hard
        // link does the same where the file system cannot rename so.
        bool named =
            ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0;
        // EINVAL is how a file system without this kind of rename answers. If link then finds the
        // name taken, it sets EEXIST, which is tested below.
        if (!named && errno == EINVAL && ::link(temporary.c_str(), target.c_str()) == 0)
        {
            ::unlink(temporary.c_str());
            // Both names led to the same file, so dropping the temporary one leaves the target
            // whole.
            named = true;
        }
        if (!named)
        {
            if (exists && errno == EEXIST)
                *exists = true;
            return fail("cannot name the file");
        }
    }
    else if (::rename(temporary.c_str(), target.c_str()) != 0)
        return fail("cannot name the file");
    // The new name itself reaches the disk too.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failure here is not reported, as the file already stands under its name.
    if (dir >= 0)
    {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool IsTemporaryName(std::string_view name)
{
    // The tail is 1 + 12 + 4 = 17 characters, and a leading dot and at least one character of the
    // original name come before it. The shortest match has 19, such as ".a.0123456789ab.tmp".
    const std::size_t tail = 1 + kTemporaryTagChars + kTemporaryEnd.size();
    if (name.size() < 2 + tail || name[0] != '.' || !name.ends_with(kTemporaryEnd))
        return false;
    const std::string_view tag = name.substr(name.size() - tail, 1 + kTemporaryTagChars);
    if (tag[0] != '.')
        return false;
    for (char c : tag.substr(1))
    {
        // Lower case only, as %llx prints it.
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

int CleanLeftovers(const std::string& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    const std::time_t now = std::time(nullptr);
    int removed = 0;
    while (const dirent* entry = ::readdir(dir))
    {
        if (!IsTemporaryName(entry->d_name))
            continue;
        struct stat info
        {
        };
        // Looked up relative to the open folder, so the check and the removal stay in it even if
        // its path is renamed. A link is not followed and so does not count as regular.
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
            continue;
        // A younger file may belong to a write still under way, perhaps in another process. One
        // exactly kLeftoverSeconds old stays.
        if (now - info.st_mtime > kLeftoverSeconds && ::unlinkat(::dirfd(dir), entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

std::string Escaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    char code[8];
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // Unsigned, so that bytes from 0x80 up do not turn negative and pass for control
        // characters below 0x20.
        const auto c = static_cast<unsigned char>(text[i]);
        // Zero at the end of the text, so a final 0xc2 is copied as it is.
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else if (c < 0x20 || c == 0x7f)
        {
            std::snprintf(code, sizeof code, "\\x%02x", c);
            out += code;
        }
        // The C1 controls (U+0080 to U+009F) in UTF-8.
        else if (c == 0xc2 && next >= 0x80 && next <= 0x9f)
        {
            std::snprintf(code, sizeof code, "\\u%04x", next);
            out += code;
            ++i;
        }
        else
            out += static_cast<char>(c);
    }
    return out;
}

std::string UserFolder(const char* variable, const char* underHome)
{
    const char* named = std::getenv(variable);
    // An empty value fails this test as well, since its first character is the terminator.
    if (named && named[0] == '/')
        return named;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/" + underHome;
    return {};
}

} // namespace SafeFile
