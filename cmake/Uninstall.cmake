# make uninstall: removes every file that `cmake --install` puts under DESTDIR and the prefix,
# then the project's own directories that are left empty (share/voranex, share/doc/voranex and
# the folders below it), and the folders the first installation created (its record of them)
# that are left empty; shared ones that were there before, such as share/applications, stay.
#
#   DESTDIR=... cmake -DBUILD_DIR=build [-DPREFIX=/usr/local] -P cmake/Uninstall.cmake
#
# The files are found by installing the build once more into a scratch folder, so that the
# list is right even when the install manifest is gone or older than the build; nothing is
# built.
if(NOT BUILD_DIR)
  message(FATAL_ERROR "usage: cmake -DBUILD_DIR=DIR [-DPREFIX=PREFIX] -P Uninstall.cmake")
endif()
get_filename_component(BUILD_DIR ${BUILD_DIR} ABSOLUTE)
set(stage ${BUILD_DIR}/uninstall-stage)
file(REMOVE_RECURSE ${stage})
set(prefix_argument)
if(PREFIX)
  set(prefix_argument --prefix ${PREFIX})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${stage} ${CMAKE_COMMAND} --install ${BUILD_DIR} ${prefix_argument}
                OUTPUT_QUIET RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cannot list the installed files from the build in ${BUILD_DIR}: make install builds it")
endif()

set(destdir "$ENV{DESTDIR}")
set(created)
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${stage} ${stage}/*)
foreach(path IN LISTS installed)
  set(target "${destdir}/${path}")
  if(path MATCHES "/voranex/created-folders$" AND EXISTS "${target}")
    file(STRINGS "${target}" created)
  endif()
  if(EXISTS "${target}" OR IS_SYMLINK "${target}")
    file(REMOVE "${target}")
    message(STATUS "Removed: ${target}")
  endif()
endforeach()

# The deepest folders first, so that a folder is empty once its own folders are gone.
file(GLOB_RECURSE folders LIST_DIRECTORIES true RELATIVE ${stage} ${stage}/*)
list(FILTER folders INCLUDE REGEX "(^|/)voranex(/|$)")
list(SORT folders ORDER DESCENDING)
foreach(path IN LISTS folders)
  set(target "${destdir}/${path}")
  if(IS_DIRECTORY "${target}" AND NOT IS_SYMLINK "${target}")
    file(GLOB left "${target}/*")
    if(NOT left)
      file(REMOVE_RECURSE "${target}")
    endif()
  endif()
endforeach()
list(SORT created ORDER DESCENDING)
foreach(path IN LISTS created)
  set(target "${destdir}${path}")
  if(IS_DIRECTORY "${target}" AND NOT IS_SYMLINK "${target}")
    file(GLOB left LIST_DIRECTORIES true "${target}/*" "${target}/.*")
    if(NOT left)
      file(REMOVE_RECURSE "${target}")
    endif()
  endif()
endforeach()
file(REMOVE_RECURSE ${stage})
