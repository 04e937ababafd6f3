#pragma once

// The GL ES 3.0 subset the renderer calls: WebGL2 in the browser, desktop GL (through
// libepoxy) elsewhere. Shaders are written once in the common subset of GLSL ES 3.00 and
// GLSL 3.30; only the version line in front differs.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace unpark {

#ifdef __EMSCRIPTEN__
inline constexpr const char* kGlslVersionLine = "#version 300 es\n";
#else
inline constexpr const char* kGlslVersionLine = "#version 330 core\n";
#endif

}  // namespace unpark
