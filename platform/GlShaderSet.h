#pragma once

#include <array>
#include <memory>
#include <string>

class GlContext;

// The device's shader programs: flat shading (each primitive takes the
// colour of its provoking vertex) or smooth shading (interpolated colours),
// each with colour from the vertices or from the texture on unit 0. Separate
// programs, as a branch on texturing in the shader costs every pixel. All
// map positions by one combined matrix.
class GlShaderSet
{
public:
    enum Attribute : unsigned
    {
        Position = 0,
        Colour = 1,
        TexCoord = 2,
        PointSize = 3
    };

    struct Program
    {
        unsigned name = 0;
        int matrix = -1;
        int pointCoord = -1;
        int sizedPoints = -1;
        int sampler = -1;
    };

    // Null with the compiler's or linker's log in error on failure.
    static std::unique_ptr<GlShaderSet> Create(std::shared_ptr<GlContext> context, std::string* error);
    ~GlShaderSet();

    GlShaderSet(const GlShaderSet&) = delete;
    GlShaderSet& operator=(const GlShaderSet&) = delete;

    static constexpr int count = 4;
    // The program's index for a shading and texturing.
    static int Index(bool smooth, bool textured) { return (smooth ? 1 : 0) + (textured ? 2 : 0); }
    const Program& Get(int index) const { return programs[static_cast<std::size_t>(index)]; }

private:
    explicit GlShaderSet(std::shared_ptr<GlContext> context);
    bool Build(Program& program, bool smooth, bool textured, std::string* error);

    std::shared_ptr<GlContext> context;
    std::array<Program, count> programs;
};
