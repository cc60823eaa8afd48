# Where the program finds its data, and what `make install` (cmake --install) puts where.
#
# The installed program looks for its palette in the installed data directory, compiled in as
# an absolute path of the install prefix. A build-tree program finds it in the build tree's
# data/, a copy kept beside the executable, so that no path of the source or build tree is
# ever compiled into a binary.
include(GNUInstallDirs)

# It follows the prefix (and CMAKE_INSTALL_DATADIR) of each configure; older build trees kept
# it in the cache, where it would stay behind.
unset(VORANEX_DATA_DIR CACHE)
set(voranex_data_dir "${CMAKE_INSTALL_FULL_DATADIR}/voranex")
target_compile_definitions(vx_platform PRIVATE VORANEX_DATA_DIR="${voranex_data_dir}")
configure_file(${PROJECT_SOURCE_DIR}/data/8bit.Wgd ${CMAKE_BINARY_DIR}/data/8bit.Wgd COPYONLY)

# A file compressed as Debian's tools compress it (best, without name or time), built with ALL;
# `out_var` is set to the compressed file.
function(voranex_gzip source name out_var)
  set(output ${CMAKE_BINARY_DIR}/dist/${name})
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/dist
    COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${source} ${output}
    DEPENDS ${source} VERBATIM)
  string(MAKE_C_IDENTIFIER "gzip_${name}" target)
  add_custom_target(${target} ALL DEPENDS ${output})
  set(${out_var} ${output} PARENT_SCOPE)
endfunction()

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(voranex_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/voranex)

# The folders an installation puts files into, and the record of those it had to create (kept
# with the palette), which make uninstall removes again once they are empty. The record is
# made by the first installation only: the folders were there for the ones after it.
if(NOT VORANEX_DEB)
  set(voranex_folders ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_DATADIR}/voranex ${CMAKE_INSTALL_MANDIR}/man1
      ${voranex_doc_dir} ${CMAKE_INSTALL_DATADIR}/applications ${CMAKE_INSTALL_DATADIR}/mime/packages)
  foreach(size scalable 32x32 64x64 128x128 256x256)
    list(APPEND voranex_folders ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
  endforeach()
  install(CODE "set(voranex_folders \"${voranex_folders}\")
    set(voranex_folder_record ${CMAKE_INSTALL_DATADIR}/voranex/created-folders)")
  install(SCRIPT cmake/RecordFolders.cmake)
endif()

install(TARGETS voranex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/8bit.Wgd DESTINATION ${CMAKE_INSTALL_DATADIR}/voranex)

# The manual: as it stands for `make install`, compressed as Debian wants it in a package.
if(VORANEX_DEB)
  voranex_gzip(${PROJECT_SOURCE_DIR}/man/voranex.1 voranex.1.gz man_page)
  install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  install(FILES man/voranex.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

install(FILES README.md DESTINATION ${voranex_doc_dir})
install(DIRECTORY docs/ DESTINATION ${voranex_doc_dir}/docs FILES_MATCHING PATTERN "*.md" PATTERN "*.png" PATTERN "*.gif")
install(DIRECTORY examples/ DESTINATION ${voranex_doc_dir}/examples)

# The desktop: an entry that opens .scr files, their MIME type and the icon.
install(FILES dist/voranex.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES dist/voranex.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES dist/icons/voranex.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 32 64 128 256)
  install(FILES dist/icons/voranex-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME voranex.png)
endforeach()
