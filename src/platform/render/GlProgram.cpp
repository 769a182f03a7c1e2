/*
 * Builds a GL program from two shader sources and looks up its uniforms by name. The constructor
 * does all the compiling and linking, and a failure at either step leaves mProgram at 0, which the
 * other methods test. Construction, lookup and destruction all call GL, so they need the context
 * to be current.
 */
#include "platform/render/GlProgram.h"

#include <vector>

#include "platform/engine/Log.h"

namespace vt {
namespace {

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // The length GL reports includes the closing zero. An empty log still gets one zero byte, so
    // the string below ends properly.
    std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    return std::string(text.data());
}

}  // namespace

GlProgram::GlProgram(const char* name, const char* vertexSource, const char* fragmentSource)
    : mName(name) {
    const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource);
    // Compiled even when the vertex stage failed, so one run logs the errors of both.
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource);
    if (vertex && fragment) {
        mProgram = glCreateProgram();
        glAttachShader(mProgram, vertex);
        glAttachShader(mProgram, fragment);
        glLinkProgram(mProgram);
        GLint linked = GL_FALSE;
        glGetProgramiv(mProgram, GL_LINK_STATUS, &linked);
        if (!linked) {
            Log::Error("Renderer: the " + mName +
                       " shaders do not link: " + InfoLog(mProgram, true));
            glDeleteProgram(mProgram);
            mProgram = 0;
        }
    }
    // A shader attached to a program is only marked here and goes away with the program; one left
    // over from a failed build is freed at once.
    if (vertex)
        glDeleteShader(vertex);
    if (fragment)
        glDeleteShader(fragment);
}

GlProgram::~GlProgram() {
    if (mProgram)
        glDeleteProgram(mProgram);
}

GLuint GlProgram::Compile(GLenum stage, const char* source) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        Log::Error("Renderer: the " + mName + " " +
                   (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                   " shader does not compile: " + InfoLog(shader, false));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Locations are fixed once a program is linked, so each name is asked for once. A -1 is remembered
// too, and glUniform calls ignore that location.
GLint GlProgram::Uniform(const char* name) {
    auto found = mUniforms.find(name);
    if (found != mUniforms.end())
        return found->second;
    const GLint location = mProgram ? glGetUniformLocation(mProgram, name) : -1;
    mUniforms.emplace(name, location);
    return location;
}

}  // namespace vt
