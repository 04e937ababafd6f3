# The browser build's game: unpark.js and unpark.wasm, with the assets preloaded as
# unpark.data. The assets come staged (UNPARK_WEB_ASSETS): the source tree's files with
# the synthesised sound clips; scripts/web-build stages them and writes the rest of the site.
set(UNPARK_WEB_ASSETS "" CACHE PATH "The staged assets folder for the page")
if(NOT EXISTS "${UNPARK_WEB_ASSETS}/scene/scene.json")
  message(FATAL_ERROR "UNPARK_WEB_ASSETS must name a staged assets folder")
endif()

add_executable(unpark_web app/unpark_web/main.cpp)
set_target_properties(unpark_web PROPERTIES OUTPUT_NAME unpark SUFFIX ".js")
target_link_libraries(unpark_web PRIVATE unpark_wiring unpark_memory SDL2::SDL2-static)
target_link_options(unpark_web PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB -sENVIRONMENT=web -sEXIT_RUNTIME=0
  -sFORCE_FILESYSTEM=1 -lidbfs.js -lopenal
  "-sEXPORTED_FUNCTIONS=_main,_unpark_state,_unpark_run,_unpark_background,_unpark_frame_stats"
  "-sEXPORTED_RUNTIME_METHODS=ccall,FS,IDBFS,UTF8ToString,addRunDependency,removeRunDependency"
  "--pre-js=${CMAKE_SOURCE_DIR}/web/unpark.js"
  "--preload-file=${UNPARK_WEB_ASSETS}@/assets")
set_property(TARGET unpark_web APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/unpark.js")
