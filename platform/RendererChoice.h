#pragma once

#include <functional>
#include <optional>
#include <string>

// Which device draws the game.
enum class Renderer
{
    Auto,
    OpenGl,
    Raster
};

// "auto", "gl" or "raster"; nothing for anything else.
std::optional<Renderer> ParseRenderer(const std::string& name);

// What a look at the machine's OpenGL found.
struct OpenGlProbe
{
    bool context = false; // an OpenGL 3.3 core context could be made
    std::string renderer; // the GL renderer's name
};

struct RendererDecision
{
    Renderer renderer = Renderer::Raster; // never Auto
    std::string reason;                   // for the one line on stderr
};

// Picks the device. Auto takes OpenGL only for a hardware renderer with
// OpenGL 3.3; the probe's answer is cached in cacheFile under a key naming
// this machine and display, so the probe runs once per machine. An empty
// cacheFile caches nothing.
RendererDecision DecideRenderer(Renderer requested, const std::function<OpenGlProbe()>& probe,
                                const std::string& cacheFile);

// Runs this program with probeArgument in a child process, so that no
// OpenGL library is loaded into the game itself, and reads its answer. A
// child that fails or hangs finds no context.
OpenGlProbe ProbeInChildProcess(const std::string& program, const std::string& probeArgument);

// The body of that child: makes a context and prints what it found.
// Needs no application object; returns the exit code.
int RunOpenGlProbe(int argc, char* argv[]);

// Replaces a cached answer that turned out wrong: OpenGL failed after all.
void ForgetOpenGl(const std::string& cacheFile);

// Where the probe's answer is kept: under the user's cache folder.
std::string RendererCacheFile();
