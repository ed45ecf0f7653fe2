/*
 * Builds four shader programs from one vertex and one fragment source, varying them only by the
 * definitions placed in front. Create compiles and links them all or returns null, so a finished
 * set has a usable program at each index. The set owns the program names and deletes them through
 * the shared context. Callers select a program with Index and Get, then set its uniforms
 * themselves while it is in use.
 */
#include "GlShaderSet.h"

#include "GlContext.h"

#include <QOpenGLFunctions_3_3_Core>

#include <vector>

namespace
{
// INTERPOLATION is defined as "flat" or "smooth" in front of these sources,
// and TEXTURED for the textured programs.
const char* const vertexSource = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 colour;
layout(location = 2) in vec2 texCoord;
layout(location = 3) in float pointSize;
uniform mat4 matrix;
uniform bool sizedPoints;
INTERPOLATION out vec4 vertexColour;
out vec2 vertexTexCoord;
void main()
{
    gl_Position = matrix * vec4(position, 1.0);
    gl_PointSize = sizedPoints ? pointSize : 1.0;
    vertexColour = colour;
    vertexTexCoord = texCoord;
}
)";

// With pointCoord on, the texture coordinate is the pixel's place within the point, so each point
// shows the whole image; otherwise the vertices supply it.
const char* const fragmentSource = R"(
INTERPOLATION in vec4 vertexColour;
in vec2 vertexTexCoord;
uniform sampler2D image;
uniform bool pointCoord;
out vec4 fragmentColour;
void main()
{
#ifdef TEXTURED
    fragmentColour = texture(image, pointCoord ? gl_PointCoord : vertexTexCoord);
#else
    fragmentColour = vertexColour;
#endif
}
)";

// The info log of a shader or a program, read through the matching pair of
// query functions.
template <typename Query, typename Read>
std::string InfoLog(QOpenGLFunctions_3_3_Core& gl, GLuint object, Query query, Read read)
{
    // The reported length counts the terminating null and is 0 when there is no log. The buffer
    // then still has one null character, giving an empty string.
    GLint length = 0;
    (gl.*query)(object, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    (gl.*read)(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return log.data();
}

std::string ShaderLog(QOpenGLFunctions_3_3_Core& gl, GLuint shader)
{
    return InfoLog(gl, shader, &QOpenGLFunctions_3_3_Core::glGetShaderiv,
                   &QOpenGLFunctions_3_3_Core::glGetShaderInfoLog);
}

std::string ProgramLog(QOpenGLFunctions_3_3_Core& gl, GLuint program)
{
    return InfoLog(gl, program, &QOpenGLFunctions_3_3_Core::glGetProgramiv,
                   &QOpenGLFunctions_3_3_Core::glGetProgramInfoLog);
}

// Returns 0 on failure, which is never the name of a shader. Both stages of a program must be
// compiled with the same smooth value, because the qualifier of vertexColour has to match between
// them.
GLuint Compile(QOpenGLFunctions_3_3_Core& gl, GLenum kind, bool smooth, bool textured, const char* body,
               std::string* error)
{
    // The version directive has to come before any other code, so the sources leave it out and
    // this header goes first. Flat and textured gives "#define INTERPOLATION flat" followed by
    // "#define TEXTURED".
    const std::string header = std::string("#version 330 core\n#define INTERPOLATION ") +
                               (smooth ? "smooth" : "flat") + "\n" + (textured ? "#define TEXTURED\n" : "");
    const char* parts[] = {header.c_str(), body};
    const GLuint shader = gl.glCreateShader(kind);
    // Null lengths tell GL that both parts end in a null character. GL copies the text, so the
    // header may go away afterwards.
    gl.glShaderSource(shader, 2, parts, nullptr);
    gl.glCompileShader(shader);
    GLint ok = GL_FALSE;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE)
    {
        if (error)
        {
            *error = "shader compilation failed: " + ShaderLog(gl, shader);
        }
        // Deleted only after the log has been read from it.
        gl.glDeleteShader(shader);
        return 0;
    }
    return shader;
}
} // namespace

std::unique_ptr<GlShaderSet> GlShaderSet::Create(std::shared_ptr<GlContext> context, std::string* error)
{
    if (!context->MakeCurrent())
    {
        if (error)
        {
            *error = "the OpenGL context cannot be made current";
        }
        return nullptr;
    }
    std::unique_ptr<GlShaderSet> set(new GlShaderSet(std::move(context)));
    // Fills the indices in order: flat 0, smooth 1, textured flat 2, textured smooth 3. On a
    // failure the set is destroyed, and its destructor deletes the programs built so far; names
    // still 0 are ignored by GL.
    for (bool textured : {false, true})
    {
        for (bool smooth : {false, true})
        {
            if (!set->Build(set->programs[std::size_t(Index(smooth, textured))], smooth, textured, error))
            {
                return nullptr;
            }
        }
    }
    return set;
}

GlShaderSet::GlShaderSet(std::shared_ptr<GlContext> context) : context(std::move(context)) {}

GlShaderSet::~GlShaderSet()
{
    // When the context can no longer be made current, the names are left to the process exit.
    if (context->MakeCurrent())
    {
        for (const Program& program : programs)
        {
            context->Gl().glDeleteProgram(program.name);
        }
    }
}

bool GlShaderSet::Build(Program& program, bool smooth, bool textured, std::string* error)
{
    auto& gl = context->Gl();
    const GLuint vertex = Compile(gl, GL_VERTEX_SHADER, smooth, textured, vertexSource, error);
    if (!vertex)
    {
        return false;
    }
    const GLuint fragment = Compile(gl, GL_FRAGMENT_SHADER, smooth, textured, fragmentSource, error);
    if (!fragment)
    {
        gl.glDeleteShader(vertex);
        return false;
    }
    program.name = gl.glCreateProgram();
    gl.glAttachShader(program.name, vertex);
    gl.glAttachShader(program.name, fragment);
    gl.glLinkProgram(program.name);
    // The shaders are still attached, so this only marks them; GL frees them once the program is
    // deleted.
    gl.glDeleteShader(vertex);
    gl.glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    gl.glGetProgramiv(program.name, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE)
    {
        if (error)
        {
            *error = "shader linking failed: " + ProgramLog(gl, program.name);
        }
        // The name is already stored in program, so the set's destructor deletes the program that
        // failed to link.
        return false;
    }
    // Uniforms a program does not use, such as the sampler in untextured ones, get location -1,
    // and setting those has no effect.
    program.matrix = gl.glGetUniformLocation(program.name, "matrix");
    program.pointCoord = gl.glGetUniformLocation(program.name, "pointCoord");
    program.sizedPoints = gl.glGetUniformLocation(program.name, "sizedPoints");
    program.sampler = gl.glGetUniformLocation(program.name, "image");
    // glUniform1i writes to the program in use, so this one is selected first. The sampler stays
    // on unit 0 from here on, and the program is left selected.
    gl.glUseProgram(program.name);
    gl.glUniform1i(program.sampler, 0);
    return true;
}
