#pragma once
// A linked GLSL program from vertex and fragment source, written for GLSL 330 core and GLES 3.0 alike.
#include <epoxy/gl.h>

#include <string>

namespace platform::gl {

class Program {
 public:
  Program() = default;
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  /// Compiles both stages behind the right version line; false with the compiler's log in error.
  bool Build(const char* vertexBody, const char* fragmentBody, std::string& error);
  void Use() const { glUseProgram(id_); }
  GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }
  GLuint id() const { return id_; }
  /// Forget the name without deleting it (the context is gone).
  void Abandon() { id_ = 0; }

 private:
  GLuint id_ = 0;
};

}  // namespace platform::gl
