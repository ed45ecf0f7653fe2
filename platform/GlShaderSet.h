#pragma once

#include <memory>
#include <string>

class GlContext;

// The device's two shader programs: flat shading (each primitive takes the
// colour of its provoking vertex) and smooth shading (interpolated colours).
// Both map positions by one combined matrix and take colour either from the
// vertices or from the texture on unit 0.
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
        int textured = -1;
        int pointCoord = -1;
        int sizedPoints = -1;
        int sampler = -1;
    };

    // Null with the compiler's or linker's log in error on failure.
    static std::unique_ptr<GlShaderSet> Create(std::shared_ptr<GlContext> context, std::string* error);
    ~GlShaderSet();

    GlShaderSet(const GlShaderSet&) = delete;
    GlShaderSet& operator=(const GlShaderSet&) = delete;

    const Program& Flat() const { return flat; }
    const Program& Smooth() const { return smooth; }

private:
    explicit GlShaderSet(std::shared_ptr<GlContext> context);
    bool Build(Program& program, const char* interpolation, std::string* error);

    std::shared_ptr<GlContext> context;
    Program flat;
    Program smooth;
};
