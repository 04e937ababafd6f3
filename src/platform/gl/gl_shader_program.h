#pragma once

// One linked GL program, with its uniforms looked up by name once.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include "core/types.h"

namespace unpark {

class GlShaderProgram {
 public:
  // Sources come without their version line, which the program puts in front for the
  // platform. Null with the compiler's or linker's message in `error`.
  static std::unique_ptr<GlShaderProgram> Build(std::string_view vertex, std::string_view fragment,
                                                std::string& error);
  ~GlShaderProgram();
  GlShaderProgram(const GlShaderProgram&) = delete;
  GlShaderProgram& operator=(const GlShaderProgram&) = delete;

  void Use() const;
  void Set(const char* name, int value);
  void Set(const char* name, float value);
  void Set(const char* name, glm::vec2 value);
  void Set(const char* name, glm::vec3 value);
  void Set(const char* name, Color value);
  void Set(const char* name, const glm::mat3& value);
  void Set(const char* name, const glm::mat4& value);

 private:
  explicit GlShaderProgram(unsigned program) : program_(program) {}
  int Location(const char* name);

  unsigned program_;
  std::map<std::string, int, std::less<>> locations_;
};

}  // namespace unpark
