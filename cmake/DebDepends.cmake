# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE). The window front end opens SDL2
# only when a window is asked for, so the program names no SDL library and dpkg-shlibdeps,
# which reads what a program links, cannot see that dependency. A probe program that links SDL2
# and refers to every SDL function the front end calls lets dpkg-shlibdeps work it out as it
# would for a linked program; its SDL entry joins the package's Depends.
if(NOT CPACK_GENERATOR STREQUAL "DEB" OR NOT EXISTS "${CPACK_VORANEX_WINDOW_ARCHIVE_FILE}")
  return()
endif()
file(READ "${CPACK_VORANEX_WINDOW_ARCHIVE_FILE}" archive)
execute_process(COMMAND ${CPACK_VORANEX_NM} --undefined-only --format=posix ${archive}
                OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "(^|\n)SDL_[A-Za-z0-9_]+ U" used "${symbols}")
list(TRANSFORM used REPLACE "^\n?(SDL_[A-Za-z0-9_]+) U$" "\\1")
list(REMOVE_DUPLICATES used)
if(NOT used)
  message(FATAL_ERROR "the window front end calls no SDL function: ${archive}")
endif()

set(probe_dir ${CPACK_VORANEX_BINARY_DIR}/dist/sdl-probe)
file(REMOVE_RECURSE ${probe_dir})
file(MAKE_DIRECTORY ${probe_dir}/debian)
file(TOUCH ${probe_dir}/debian/control)  # dpkg-shlibdeps runs in a package's source tree
set(declarations "")
set(references "")
foreach(name IN LISTS used)
  string(APPEND declarations "extern \"C\" void ${name}();\n")
  string(APPEND references "${name}, ")
endforeach()
file(WRITE ${probe_dir}/probe.cpp
  "${declarations}int main() {\n  void (*used[])() = {${references}};\n  return used[0] == nullptr;\n}\n")
execute_process(COMMAND ${CPACK_VORANEX_CXX} probe.cpp -o probe -Wl,--no-as-needed -lSDL2
                WORKING_DIRECTORY ${probe_dir} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND dpkg-shlibdeps -O probe WORKING_DIRECTORY ${probe_dir}
                OUTPUT_VARIABLE shlibs ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "libsdl2[^,\n]*" sdl "${shlibs}")
if(NOT sdl)
  message(FATAL_ERROR "dpkg-shlibdeps names no SDL2 package for the window front end: ${shlibs}")
endif()
string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${sdl}")
