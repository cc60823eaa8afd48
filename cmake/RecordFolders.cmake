# At install time (cmake --install), before any file: writes into `voranex_folder_record` the
# folders of `voranex_folders` that the installation creates and those above them that it
# creates too, one a line (both relative to the prefix). An installation that finds the record
# there already leaves it as it is: the folders were there before it.
set(record "${CMAKE_INSTALL_PREFIX}/${voranex_folder_record}")
if(NOT EXISTS "$ENV{DESTDIR}${record}")
  set(created)
  foreach(folder IN LISTS voranex_folders)
    set(path "${CMAKE_INSTALL_PREFIX}/${folder}")
    while(NOT path STREQUAL "/" AND NOT EXISTS "$ENV{DESTDIR}${path}")
      list(APPEND created "${path}")
      get_filename_component(path "${path}" DIRECTORY)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES created)
  list(JOIN created "\n" lines)
  file(WRITE "$ENV{DESTDIR}${record}" "${lines}\n")
endif()
