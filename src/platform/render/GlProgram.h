#pragma once

#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

namespace vt {

// One linked shader program of the renderer, compiled from GLSL ES 3.00 sources. A source that
// does not compile or link is logged with the driver's message and leaves the program invalid,
// so the pass that owns it draws nothing instead of crashing.
class GlProgram {
public:
    GlProgram(const char* name, const char* vertexSource, const char* fragmentSource);
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    bool valid() const { return mProgram != 0; }
    void Use() const { glUseProgram(mProgram); }
    // -1 for a uniform the program does not have (the driver may drop unused ones).
    GLint Uniform(const char* name);

private:
    GLuint Compile(GLenum stage, const char* source);

    std::string mName;
    GLuint mProgram = 0;
    std::unordered_map<std::string, GLint> mUniforms;
};

}  // namespace vt
