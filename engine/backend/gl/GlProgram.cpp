/*
 * Builds shader programs and turns GL's failures into readable text. LinkProgram compiles both
 * stages and links them, leaving no GL object behind when a step fails; TakeError and ErrorText
 * serve checks around other GL calls.
 */
#include "engine/backend/gl/GlProgram.h"

#include <cstdio>

namespace engine::gl {

namespace {

// Returns 0 with the driver's log in `error` when compilation fails; the log is cut to fit the
// buffer.
GLuint Compile(const char* name, GLenum type, const char* source, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("GL: ") + name + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                " shader: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

const char* ErrorName(GLenum e) {
    switch (e) {
        case GL_INVALID_ENUM:
            return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE:
            return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION:
            return "GL_INVALID_OPERATION";
        case GL_INVALID_FRAMEBUFFER_OPERATION:
            return "GL_INVALID_FRAMEBUFFER_OPERATION";
        case GL_OUT_OF_MEMORY:
            return "GL_OUT_OF_MEMORY";
        default:
            return "an unknown error";
    }
}

}  // namespace

GLuint LinkProgram(const char* name, const char* vertex, const char* fragment, std::string& error) {
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertex, error);
    if (vs == 0)
        return 0;
    GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragment, error);
    // The vertex stage compiled already, so it has to be freed here.
    if (fs == 0) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Deleting an attached shader only marks it; GL frees it together with the program, so nobody
    // needs to keep the two names.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("GL: ") + name + " program link: " + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// GL may hold several error flags at once and glGetError clears one per call, hence the loop.
// Calling it before a block of work drops older errors, so that a later call reports only that
// block's.
GLenum TakeError() {
    GLenum first = GL_NO_ERROR;
    // Bounded: a lost context may report errors forever.
    for (int i = 0; i < 32; ++i) {
        GLenum e = glGetError();
        if (e == GL_NO_ERROR)
            break;
        if (first == GL_NO_ERROR)
            first = e;
    }
    return first;
}

std::string ErrorText(const char* what, GLenum error) {
    // Room for "0x", eight hex digits and the terminator, the longest a 32-bit code can need.
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(error));
    return std::string("GL: ") + what + " failed with " + ErrorName(error) + " (" + code + ")";
}

}  // namespace engine::gl
