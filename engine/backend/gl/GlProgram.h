#pragma once
// GL: shader programs and error checks shared by the passes.

#include <GLES3/gl3.h>

#include <string>

namespace engine::gl {

// Compiles and links a program; 0 with `error` naming `name` when a stage or the link fails.
GLuint LinkProgram(const char* name, const char* vertex, const char* fragment, std::string& error);

// Takes every pending GL error; returns the first (GL_NO_ERROR when there was none).
GLenum TakeError();

// "GL: <what> failed with GL_INVALID_ENUM (0x0500)".
std::string ErrorText(const char* what, GLenum error);

}  // namespace engine::gl
