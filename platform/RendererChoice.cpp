/*
 * Chooses between OpenGL and the raster device. An explicit request is returned at once; an
 * automatic one takes the cached answer if its key still matches, or else calls the supplied probe
 * and stores what it found. One such probe starts a child process whose body is also here: the
 * child reports through its exit code and one line of standard output, which the parent turns into
 * an OpenGlProbe. The same cache writer later lets a failed OpenGL start replace a positive answer
 * with a negative one.
 */
#include "RendererChoice.h"

#include "SafeFile.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QProcess>
#include <QSysInfo>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <utility>

namespace
{
// A child that hangs can hold up the start for this long plus the second allowed after the kill.
constexpr int probeMilliseconds = 5000;

// Mesa's and others' renderers that draw on the processor.
bool IsSoftware(const std::string& renderer)
{
    std::string lower = renderer;
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // plain char can hold for bytes above 127.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    // A match anywhere in the name counts, so "llvmpipe (LLVM)" is software. An empty or
    // unfamiliar name matches nothing and passes as hardware.
    for (const char* name : {"llvmpipe", "softpipe", "software", "swrast", "lavapipe", "swr)"})
    {
        if (lower.find(name) != std::string::npos)
        {
            return true;
        }
    }
    return false;
}

// The machine and the display the answer holds for.
std::string CacheKey()
{
    std::string key = QSysInfo::machineHostName().toStdString();
    // Changing one of these variables can change which driver answers, so it must invalidate the
    // cache. An unset variable still adds its separator, which keeps values in their places: host
    // "pc" with only DISPLAY=:0 gives "pc|:0||||||".
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LIBGL_ALWAYS_SOFTWARE",
                             "GALLIUM_DRIVER", "MESA_LOADER_DRIVER_OVERRIDE", "__GLX_VENDOR_LIBRARY_NAME"})
    {
        key += '|';
        key += qEnvironmentVariable(name).toStdString();
    }
    return key;
}

constexpr std::size_t cacheBytes = 4096;

std::optional<OpenGlProbe> ReadCache(const std::string& file)
{
    std::vector<std::uint8_t> bytes;
    std::string error;
    // Anything but a small regular file is no answer: the probe runs again.
    if (file.empty() || !SafeFile::Read(file, cacheBytes, bytes, error))
    {
        return std::nullopt;
    }
    // Three lines: key, 0 or 1 for a context, renderer.
    const QStringList lines =
        QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()))
            .split(QLatin1Char('\n'));
    // A complete file splits into four pieces, the last one empty after the final newline; fewer
    // than three means it was cut short. A key from another machine or display is refused here
    // too, which leads to a new probe.
    if (lines.size() < 3 || lines[0].toStdString() != CacheKey() ||
        (lines[1] != QLatin1String("0") && lines[1] != QLatin1String("1")))
    {
        return std::nullopt;
    }
    return OpenGlProbe{lines[1] == QLatin1String("1"), lines[2].toStdString()};
}

// Whether something stands at the name that the game cannot read: it is
// left as it is (it may be the player's doing), and the driver is asked at
// each start instead; said once.
bool Unreadable(const std::string& file)
{
    struct stat info
    {
    };
    std::vector<std::uint8_t> bytes;
    std::string error;
    // lstat does not follow links, so a dangling link also counts as something standing there. A
    // missing file, or a readable one with outdated contents, gives false and may be written.
    if (::lstat(file.c_str(), &info) != 0 || SafeFile::Read(file, cacheBytes, bytes, error))
    {
        return false;
    }
    // std::exchange returns the old value, so the message is printed on the first call that gets
    // here and skipped afterwards.
    static bool told = false;
    if (!std::exchange(told, true))
    {
        std::fprintf(stderr, "jaxo: %s: %s; asking the driver at each start, and leaving the file as it is\n",
                     SafeFile::Escaped(file).c_str(), SafeFile::Escaped(error).c_str());
    }
    return true;
}

// Storing is best effort: errors stay in local variables and the caller is not told, since a
// missing cache costs only another probe.
void WriteCache(const std::string& file, const OpenGlProbe& probe)
{
    if (file.empty() || Unreadable(file))
    {
        return;
    }
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    SafeFile::CleanLeftovers(folder.string());
    // One line of the renderer's name, whatever the driver called itself.
    std::string name = probe.renderer;
    // A line break inside the name would add a line to the format that ReadCache splits, so "A\nB"
    // is stored as "AB".
    std::erase_if(name, [](char c) { return c == '\n' || c == '\r'; });
    const std::string text = CacheKey() + '\n' + (probe.context ? "1" : "0") + '\n' + name + '\n';
    std::string error;
    SafeFile::Write(file, std::vector<std::uint8_t>(text.begin(), text.end()), error);
}
} // namespace

std::optional<Renderer> ParseRenderer(const std::string& name)
{
    // The comparison is exact and case-sensitive: "GL" gives nothing.
    if (name == "auto")
    {
        return Renderer::Auto;
    }
    if (name == "gl")
    {
        return Renderer::OpenGl;
    }
    if (name == "raster")
    {
        return Renderer::Raster;
    }
    return std::nullopt;
}

RendererDecision DecideRenderer(Renderer requested, const std::function<OpenGlProbe()>& probe,
                                const std::string& cacheFile)
{
    if (requested == Renderer::OpenGl)
    {
        return {Renderer::OpenGl, "OpenGL, as asked"};
    }
    if (requested == Renderer::Raster)
    {
        return {Renderer::Raster, "the raster device, as asked"};
    }
    std::optional<OpenGlProbe> found = ReadCache(cacheFile);
    if (!found)
    {
        // A negative answer is stored as well, so a machine without OpenGL 3.3 is not probed again
        // while its key stays the same.
        found = probe();
        WriteCache(cacheFile, *found);
    }
    // This test must precede the name test: without a context the name is empty, which IsSoftware
    // would let through as hardware.
    if (!found->context)
    {
        return {Renderer::Raster, "the raster device (no OpenGL 3.3 here)"};
    }
    if (IsSoftware(found->renderer))
    {
        return {Renderer::Raster, "the raster device (OpenGL here is the software " + found->renderer + ")"};
    }
    return {Renderer::OpenGl, "OpenGL on " + found->renderer};
}

OpenGlProbe ProbeInChildProcess(const std::string& program, const std::string& probeArgument)
{
    QProcess child;
    // Driver messages on the child's standard error must not mix with the name read from standard
    // output.
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QString::fromStdString(program), {QString::fromStdString(probeArgument)});
    // False covers both a timeout and a program that could not be started; either way the default
    // result, no context, is returned.
    if (!child.waitForFinished(probeMilliseconds))
    {
        child.kill();
        child.waitForFinished(1000);
        return {};
    }
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
    {
        return {};
    }
    // One line: the renderer's name.
    const QString answer = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    // An empty answer counts as no context even with exit code 0, which is why the child prints
    // "unknown" when the driver gives no name.
    return {!answer.isEmpty(), answer.section(QLatin1Char('\n'), 0, 0).toStdString()};
}

int RunOpenGlProbe(int argc, char* argv[])
{
    QGuiApplication application(argc, argv);
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    QOpenGLContext context;
    context.setFormat(format);
    QOffscreenSurface surface;
    surface.setFormat(format);
    surface.create();
    if (!context.create() || !context.makeCurrent(&surface))
    {
        return 1;
    }
    // The driver may grant a different version from the one requested, so the actual one is
    // checked. Pairs compare major first: 4.1 passes, 3.2 does not.
    const QSurfaceFormat made = context.format();
    if (made.version() < qMakePair(3, 3))
    {
        return 1;
    }
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    std::printf("%s\n", name ? name : "unknown");
    return 0;
}

void ForgetOpenGl(const std::string& cacheFile)
{
    // A default probe has no context, so the next automatic choice reads "0" and takes the raster
    // device without probing.
    WriteCache(cacheFile, OpenGlProbe{});
}

std::string RendererCacheFile()
{
    const std::string folder = SafeFile::UserFolder("XDG_CACHE_HOME", ".cache");
    // An empty path is passed on as it is, because ReadCache and WriteCache take it to mean no
    // cache.
    return folder.empty() ? folder : folder + "/jaxo/opengl-renderer";
}
