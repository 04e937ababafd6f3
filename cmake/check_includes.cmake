# Run as a script: fails when a file of FILES includes a third-party header that only a
# backend may use. Header search paths cannot hide headers that sit in the system's own
# include folder (sqlite3.h, SDL2, GL, AL), so these are checked by name.
#   cmake -DFILES=a;b -DLAYER=name -DSTAMP=file -P check_includes.cmake
set(forbidden "sqlite3\\.h|SDL2?/|SDL\\.h|GL/|epoxy/|AL/|btBullet|LinearMath/|BulletCollision/|BulletDynamics/")
set(problems "")
foreach(file IN LISTS FILES)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](${forbidden})")
  foreach(line IN LISTS lines)
    string(APPEND problems "${file}: ${line}: only a backend may include this header\n")
  endforeach()
endforeach()
if(problems)
  message(FATAL_ERROR "${LAYER} includes against the layer direction:\n${problems}")
endif()
file(TOUCH "${STAMP}")
