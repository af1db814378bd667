/*
 * Builds a GL program from two shader bodies, compiling each behind a shared prelude and then
 * linking them. The first step to fail puts its log in the error text, and whatever was created up
 * to then is deleted.
 */
#include "platform/render/gl/Program.h"

#include <vector>

namespace platform::gl {

namespace {

// Desktop GL 3.3 core here; a GLES 3.0 build swaps in "#version 300 es" with the precision line.
constexpr const char* kPrelude = "#version 330 core\nprecision highp float;\n";

GLuint Compile(GLenum stage, const char* body, std::string& error) {
  const GLuint shader = glCreateShader(stage);
  // GL joins both strings into one source. The version directive has to come first, so a body must
  // not carry its own.
  const char* parts[] = {kPrelude, body};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed byte, so the log reads as an empty string when its reported length is 0.
    std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)));
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

Program::~Program() {
  if (id_) glDeleteProgram(id_);
}

bool Program::Build(const char* vertexBody, const char* fragmentBody, std::string& error) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertexBody, error);
  if (!vs) return false;
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentBody, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // An attached shader is only marked for deletion and goes with the program, so this covers a
  // failed link as well.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(id_, sizeof log, nullptr, log);
    error = std::string("shader link: ") + log;
    glDeleteProgram(id_);
    // Keeps the destructor from deleting the same name again.
    id_ = 0;
    return false;
  }
  return true;
}

}  // namespace platform::gl
