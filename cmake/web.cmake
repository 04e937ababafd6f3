# The libraries of the web build, from the WebAssembly prefix that scripts/web-deps fills
# (UNPARK_WEB_PREFIX): the same target names the desktop build finds on the system, so
# the layers link alike.
set(UNPARK_WEB_PREFIX "" CACHE PATH "The prefix holding the WebAssembly libraries")
if(NOT IS_DIRECTORY "${UNPARK_WEB_PREFIX}/include")
  message(FATAL_ERROR "UNPARK_WEB_PREFIX must name the prefix scripts/web-deps prints")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH "${UNPARK_WEB_PREFIX}")
list(PREPEND CMAKE_PREFIX_PATH "${UNPARK_WEB_PREFIX}")

find_package(SDL2 REQUIRED CONFIG)
find_package(Freetype REQUIRED)
find_package(SDL2_ttf REQUIRED CONFIG)
# Static builds name their targets -static.
if(NOT TARGET SDL2_ttf::SDL2_ttf)
  add_library(SDL2_ttf::SDL2_ttf INTERFACE IMPORTED GLOBAL)
  set_target_properties(SDL2_ttf::SDL2_ttf PROPERTIES INTERFACE_LINK_LIBRARIES SDL2_ttf::SDL2_ttf-static)
endif()

function(unpark_web_library name)
  cmake_parse_arguments(ARG "" "" "LIBS;DEFINES;INCLUDES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(includes "${UNPARK_WEB_PREFIX}/include")
  foreach(dir IN LISTS ARG_INCLUDES)
    list(APPEND includes "${UNPARK_WEB_PREFIX}/include/${dir}")
  endforeach()
  set(libs "")
  foreach(lib IN LISTS ARG_LIBS)
    list(APPEND libs "${UNPARK_WEB_PREFIX}/lib/lib${lib}.a")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${includes}"
    INTERFACE_LINK_LIBRARIES "${libs}" INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFINES}")
endfunction()

unpark_web_library(glm::glm)
unpark_web_library(nlohmann_json::nlohmann_json)
unpark_web_library(CLI11::CLI11)
unpark_web_library(spdlog::spdlog DEFINES SPDLOG_HEADER_ONLY SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY)
unpark_web_library(SQLite::SQLite3 LIBS sqlite3)
unpark_web_library(PkgConfig::BULLET INCLUDES bullet
  LIBS BulletSoftBody BulletDynamics BulletCollision LinearMath)
unpark_web_library(PkgConfig::STB INCLUDES stb)
# WebGL2 and OpenAL come with emscripten itself.
unpark_web_library(PkgConfig::EPOXY)
add_library(OpenAL::OpenAL INTERFACE IMPORTED GLOBAL)
set_target_properties(OpenAL::OpenAL PROPERTIES INTERFACE_LINK_OPTIONS "-lopenal")
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# Exceptions carry a routine's failure and a damaged file's error, as on the desktop.
target_compile_options(unpark_options INTERFACE -fexceptions)
# This clang reads coroutines from std::experimental and says so at every routine.
target_compile_options(unpark_options INTERFACE -Wno-deprecated-experimental-coroutine)
target_link_options(unpark_options INTERFACE -fexceptions)
