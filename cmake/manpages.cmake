# The manual pages: one scdoc source per command in docs/man (NAME.1.scd),
# turned into roff and compressed as Debian's pages are, then installed under
# share/man/man1, each dated by the release (cmake/release.cmake, included
# before). The package test checks that every installed command has
# its page and that the page names every option of its --help.
find_program(FOUCAULT_SCDOC scdoc)
if(NOT FOUCAULT_SCDOC)
  message(FATAL_ERROR "scdoc, which makes the manual pages of docs/man, is missing: install Debian's scdoc package (apt-get install scdoc).")
endif()
find_program(FOUCAULT_GZIP gzip REQUIRED)

file(GLOB FOUCAULT_MAN_SOURCES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/docs/man/*.scd")
set(FOUCAULT_MAN_PAGES)
foreach(source IN LISTS FOUCAULT_MAN_SOURCES)
  get_filename_component(page "${source}" NAME_WLE)  # foucault.1
  set(roff "${PROJECT_BINARY_DIR}/man/${page}")
  set(output "${roff}.gz")
  # -n keeps the name and the time out of the archive, so that a page made
  # twice is the same file.
  add_custom_command(OUTPUT "${roff}" "${output}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${PROJECT_BINARY_DIR}/man"
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${FOUCAULT_RELEASE_EPOCH}
            sh -c "\"$0\" < \"$1\" > \"$2\"" "${FOUCAULT_SCDOC}" "${source}" "${roff}"
    COMMAND sh -c "\"$0\" -9n -c \"$1\" > \"$2\"" "${FOUCAULT_GZIP}" "${roff}" "${output}"
    DEPENDS "${source}" "${PROJECT_SOURCE_DIR}/packaging/changelog"
    COMMENT "Making the manual page ${page}"
    VERBATIM)
  list(APPEND FOUCAULT_MAN_PAGES "${output}")
endforeach()
add_custom_target(man ALL DEPENDS ${FOUCAULT_MAN_PAGES})
install(FILES ${FOUCAULT_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
