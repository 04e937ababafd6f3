# Layers the build enforces.
#
# Each layer is one library target with an include root of its own. The root holds links
# to the layer's folders only, so `#include "platform/bullet/..."` from a target that does
# not link the Bullet backend fails with "No such file or directory". A target sees its
# own folders and, through what it links, the roots of the layers below it:
#
#   core <- platform (contracts) <- backends, game <- scene_data <- wiring <- executables
#
# scene_data reads the scene's files into objects and links no backend, so the level tools
# can load what the game loads; only the wiring starts a window, a store or a runner.
#
# unpark_layer(NAME [BACKEND] DIRS dir... [LINK_PUBLIC target...] [LINK_PRIVATE target...])
#   DIRS are folders below src/ ("core", "platform/bullet"); their .cpp files make the
#   library (an interface library when they have none). Only a BACKEND may include the
#   third-party headers that live in the system's include folder (see
#   check_includes.cmake); for every other layer the build checks its files for them.
function(unpark_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "BACKEND" "" "DIRS;LINK_PUBLIC;LINK_PRIVATE")
  set(root "${CMAKE_BINARY_DIR}/layers/${name}")
  file(REMOVE_RECURSE "${root}")
  set(sources "")
  foreach(dir IN LISTS ARG_DIRS)
    get_filename_component(parent "${root}/${dir}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/src/${dir}" "${root}/${dir}" SYMBOLIC)
    file(GLOB found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    if(NOT ARG_BACKEND)
      unpark_check_includes(${name} "${ARG_DIRS}")
    endif()
    target_include_directories(${name} PUBLIC "${root}")
    target_link_libraries(${name} PUBLIC unpark_options ${ARG_LINK_PUBLIC} PRIVATE ${ARG_LINK_PRIVATE})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${root}")
    target_link_libraries(${name} INTERFACE unpark_options ${ARG_LINK_PUBLIC})
  endif()
endfunction()

# The folders of src/platform that are backends; every other folder there is a contract.
set(UNPARK_BACKENDS bullet sqlite memory gl sdl openal analytics_file adsim sdl_haptic)

function(unpark_platform_contract_dirs out)
  file(GLOB children LIST_DIRECTORIES true RELATIVE "${CMAKE_SOURCE_DIR}/src/platform"
       "${CMAKE_SOURCE_DIR}/src/platform/*")
  set(dirs "")
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${CMAKE_SOURCE_DIR}/src/platform/${child}" AND NOT child IN_LIST UNPARK_BACKENDS)
      list(APPEND dirs "platform/${child}")
    endif()
  endforeach()
  set(${out} ${dirs} PARENT_SCOPE)
endfunction()

# Checks the layer's files before it compiles; the check reruns when any of them changes.
function(unpark_check_includes name dirs)
  set(files "")
  foreach(dir IN LISTS dirs)
    file(GLOB found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${dir}/*.h"
         "${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp")
    list(APPEND files ${found})
  endforeach()
  set(stamp "${CMAKE_BINARY_DIR}/layers/${name}.includes-checked")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND ${CMAKE_COMMAND} "-DFILES=${files}" -DLAYER=${name} "-DSTAMP=${stamp}"
            -P "${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake"
    DEPENDS ${files} "${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake"
    COMMENT "Checking the includes of ${name}" VERBATIM)
  add_custom_target(${name}_includes DEPENDS "${stamp}")
  add_dependencies(${name} ${name}_includes)
endfunction()
