/*
 * Compiles a vertex and a fragment source, links them into one GL program and sets its uniforms by
 * name. Build hands back an object only once both compiles and the link succeed; otherwise it
 * deletes the GL objects it made and returns the driver's log. The Set overloads share one cache
 * of locations and write to whichever program is current, so Use must come before them. The GL
 * context must be current throughout, destruction included.
 */
#include "platform/gl/gl_shader_program.h"

#include "platform/gl/gl_api.h"

#include <algorithm>
#include <array>

#include <glm/gtc/type_ptr.hpp>

namespace unpark {
namespace {

// The length GL reports counts the closing null, so that null stays in the returned string. An
// empty log still gets a one-byte buffer.
std::string InfoLog(unsigned object, bool program) {
  GLint length = 0;
  if (program) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
  if (program) {
    glGetProgramInfoLog(object, length, nullptr, log.data());
  } else {
    glGetShaderInfoLog(object, length, nullptr, log.data());
  }
  return log;
}

unsigned Compile(GLenum kind, std::string_view source, std::string& error) {
  const unsigned shader = glCreateShader(kind);
  const std::array<const char*, 2> texts = {kGlslVersionLine, source.data()};
  // -1 tells GL the version line ends in a null; the source carries its own length because a
  // string_view need not end in one.
  const std::array<GLint, 2> lengths = {-1, static_cast<GLint>(source.size())};
  glShaderSource(shader, 2, texts.data(), lengths.data());
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return shader;
  error =
      (kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + InfoLog(shader, false);
  glDeleteShader(shader);
  return 0;
}

}  // namespace

std::unique_ptr<GlShaderProgram> GlShaderProgram::Build(std::string_view vertex,
                                                        std::string_view fragment,
                                                        std::string& error) {
  const unsigned vs = Compile(GL_VERTEX_SHADER, vertex, error);
  if (!vs) return nullptr;
  const unsigned fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return nullptr;
  }
  const unsigned program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // The shaders are still attached, so GL only marks them here and frees them along with the
  // program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    error = "link: " + InfoLog(program, true);
    glDeleteProgram(program);
    return nullptr;
  }
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<GlShaderProgram>(new GlShaderProgram(program));
}

GlShaderProgram::~GlShaderProgram() {
  glDeleteProgram(program_);
}

void GlShaderProgram::Use() const {
  glUseProgram(program_);
}

int GlShaderProgram::Location(const char* name) {
  if (auto found = locations_.find(name); found != locations_.end()) return found->second;
  const int location = glGetUniformLocation(program_, name);
  // A name the program has no active uniform for gives -1, which is kept too; GL silently ignores
  // writes to -1.
  locations_.emplace(name, location);
  return location;
}

void GlShaderProgram::Set(const char* name, int value) {
  glUniform1i(Location(name), value);
}
void GlShaderProgram::Set(const char* name, float value) {
  glUniform1f(Location(name), value);
}
void GlShaderProgram::Set(const char* name, glm::vec2 value) {
  glUniform2fv(Location(name), 1, glm::value_ptr(value));
}
void GlShaderProgram::Set(const char* name, glm::vec3 value) {
  glUniform3fv(Location(name), 1, glm::value_ptr(value));
}
void GlShaderProgram::Set(const char* name, Color value) {
  glUniform4f(Location(name), value.r, value.g, value.b, value.a);
}
void GlShaderProgram::Set(const char* name, const glm::mat3& value) {
  // GL_FALSE means no transpose: glm stores matrices by column, as GL reads them.
  glUniformMatrix3fv(Location(name), 1, GL_FALSE, glm::value_ptr(value));
}
void GlShaderProgram::Set(const char* name, const glm::mat4& value) {
  glUniformMatrix4fv(Location(name), 1, GL_FALSE, glm::value_ptr(value));
}

}  // namespace unpark
