# What is installed: the commands, their manual pages, the menu entry with
# its icon, the MIME type of the test log, the software centres' metadata,
# and the guide with its pictures, the copyright and the changelog; then the
# Debian package made from the release build of the package preset.
include(GNUInstallDirs)
set(FOUCAULT_ID io.github.foucault_atm.Foucault)
include(cmake/release.cmake)
include(cmake/manpages.cmake)
# The commands a user runs, each as this build makes it (the window program
# only with SDL); each has its manual page in docs/man.
foreach(command foucault foucault-replay foucault-report foucault-sheet)
  if(TARGET ${command})
    install(TARGETS ${command} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    # A stripped install (the package's) also drops the compilers' notes,
    # as Debian's own packages do.
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${command}\" COMMAND_ERROR_IS_FATAL ANY)
    endif()")
  endif()
endforeach()
# The test sheet's files, which foucault-sheet serves: what the web build
# (bash scripts/web.sh) has made in its site folder, of the kinds of files
# the server serves, hidden files left out. The web build is a build of its
# own, with emscripten; an install or a package made before it has no sheet
# (the package test builds it first).
install(DIRECTORY "${PROJECT_SOURCE_DIR}/build-web/site/" DESTINATION ${CMAKE_INSTALL_DATADIR}/foucault/sheet OPTIONAL
  FILES_MATCHING PATTERN "*.html" PATTERN "*.js" PATTERN "*.mjs" PATTERN "*.css" PATTERN "*.wasm" PATTERN "*.png"
    PATTERN "*.svg" PATTERN "*.json" PATTERN "*.ico" PATTERN "*.webmanifest" PATTERN ".*" EXCLUDE)
install(FILES packaging/${FOUCAULT_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/foucault-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME foucault.xml)
install(FILES "${FOUCAULT_METAINFO}" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES "${ICON_PNG}" DESTINATION ${CMAKE_INSTALL_DATADIR}/pixmaps)
install(FILES "${ICON_256_PNG}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
# The guide keeps its pictures where its links point.
install(FILES README.md packaging/copyright "${FOUCAULT_CHANGELOG_GZ}" DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/screenshots docs/pictures DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs FILES_MATCHING PATTERN "*.png")

# The Debian package, made from the release build of the package preset.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME foucault)
set(CPACK_PACKAGE_CONTACT "The Foucault developers <maintainers@foucault.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Reduces the readings of a Foucault knife-edge test of a telescope mirror")
set(CPACK_PACKAGE_DESCRIPTION "For amateur telescope makers: from the diameter, focal length and figure of a\nconcave mirror, the radii of a Couder screen and one knife-edge reading per\nzone, it shows a table of the reduction and the mirror's error profile, with\nthe peak error as a fraction of a wavelength on the glass and the wavefront.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The pictures of the report are drawn in the DejaVu fonts, read from their
# files at run time.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# foucault-sheet opens the sheet in the browser through xdg-open, and says
# so and goes on without it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# Folders as Debian's own packages have them, whatever the umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
