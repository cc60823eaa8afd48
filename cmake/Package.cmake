# `make deb`: a Debian package made by CPack from the install rules, in a build configured with
# -DVORANEX_DEB=ON and the prefix /usr (tools/make-deb). Its Depends are those dpkg-shlibdeps
# finds for the program and for the SDL2 that its window opens (cmake/DebDepends.cmake), plus
# the packages of the console fonts it reads at start.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME voranex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "VORANEX developers <voranex@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "script-driven graphical shell for DOS-era desktop scripts")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "VORANEX runs scripts of a small line-oriented language side by side, one
line of each per pass. A script can switch to a VESA graphics mode and run
a desktop with overlapping windows, push buttons, drawing and BMP pictures.
The DOS machine those scripts expect (video BIOS and VESA adapter, mouse
driver, XMS memory, text screen, keyboard, speaker) is emulated by the
program itself, shown in a window or run headless with PNG screenshots
and replayed input.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION otherosfs)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "console-data, console-setup-linux")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
# The window's SDL2, which the program opens at run time, through dpkg-shlibdeps too.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/DebDepends.cmake)
set(CPACK_VORANEX_BINARY_DIR ${CMAKE_BINARY_DIR})
set(CPACK_VORANEX_CXX ${CMAKE_CXX_COMPILER})
set(CPACK_VORANEX_NM ${CMAKE_NM})
set(CPACK_VORANEX_WINDOW_ARCHIVE_FILE ${CMAKE_BINARY_DIR}/dist/window-archive.txt)
if(TARGET vx_window)
  file(GENERATE OUTPUT ${CPACK_VORANEX_WINDOW_ARCHIVE_FILE} CONTENT "$<TARGET_FILE:vx_window>")
endif()

if(VORANEX_DEB)
  if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    message(FATAL_ERROR "the Debian package is built with -DCMAKE_INSTALL_PREFIX=/usr")
  endif()
  # The package's version is the project's; its changelog's newest entry must say the same.
  file(STRINGS ${PROJECT_SOURCE_DIR}/dist/changelog newest LIMIT_COUNT 1)
  if(NOT newest MATCHES "^voranex \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "dist/changelog's newest entry is not for version ${PROJECT_VERSION}: ${newest}")
  endif()
  voranex_gzip(${PROJECT_SOURCE_DIR}/dist/changelog changelog.gz changelog)
  install(FILES ${changelog} dist/copyright DESTINATION ${voranex_doc_dir})
  # Stripped as Debian's own packages are (dh_strip), without the compiler's .comment notes.
  install(CODE "execute_process(COMMAND ${CMAKE_STRIP} --remove-section=.comment --remove-section=.note
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/voranex\" COMMAND_ERROR_IS_FATAL ANY)")
  install(FILES dist/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME voranex)
endif()

include(CPack)
