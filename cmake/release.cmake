# The release as the package and the software centres show it, all from the
# project's version: packaging/changelog must open with an entry for that
# version (Debian's changelog format), whose date becomes the release date of
# the AppStream metadata. Sets FOUCAULT_RELEASE_DATE, FOUCAULT_RELEASE_EPOCH,
# FOUCAULT_CHANGELOG_GZ and FOUCAULT_METAINFO.
find_program(FOUCAULT_GZIP gzip REQUIRED)
set(changelog "${PROJECT_SOURCE_DIR}/packaging/changelog")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${changelog}")
file(STRINGS "${changelog}" changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^foucault \\(([^)]+)\\) ")
  message(FATAL_ERROR "${changelog} does not begin with an entry \"foucault (VERSION) ...\".")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "The newest entry of ${changelog} is for version ${CMAKE_MATCH_1}, the project's version is "
          "${PROJECT_VERSION}: add an entry for ${PROJECT_VERSION} at its top.")
endif()
# The first trailer line, " -- NAME <ADDRESS>  Thu, 31 Dec 2026 12:00:00 +0000".
file(STRINGS "${changelog}" changelog_trailer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT changelog_trailer MATCHES ">  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "The newest entry of ${changelog} has no trailer line \" -- NAME <ADDRESS>  DATE\" with a date as Debian writes it.")
endif()
set(day "${CMAKE_MATCH_1}")
set(year "${CMAKE_MATCH_3}")
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months "${CMAKE_MATCH_2}" month)
if(month LESS 0)
  message(FATAL_ERROR "The newest entry of ${changelog} has no month as Debian writes it: ${changelog_trailer}")
endif()
math(EXPR month "${month} + 1")
# The day as seconds since 1970 at midnight UTC (days from the civil date,
# counted in 400-year eras that begin on 1 March), for the tools that date
# what they make by SOURCE_DATE_EPOCH: the pages carry the release's date,
# not the day they were built.
set(y "${year}")
if(month LESS_EQUAL 2)
  math(EXPR y "${year} - 1")
endif()
math(EXPR era "${y} / 400")
math(EXPR year_of_era "${y} - ${era} * 400")
math(EXPR day_of_year "(153 * ((${month} + 9) % 12) + 2) / 5 + ${day} - 1")
math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
math(EXPR FOUCAULT_RELEASE_EPOCH "(${era} * 146097 + ${day_of_era} - 719468) * 86400")
string(LENGTH "${day}" day_digits)
if(day_digits EQUAL 1)
  set(day "0${day}")
endif()
if(month LESS 10)
  set(month "0${month}")
endif()
set(FOUCAULT_RELEASE_DATE "${year}-${month}-${day}")

set(FOUCAULT_METAINFO "${PROJECT_BINARY_DIR}/packaging/${FOUCAULT_ID}.metainfo.xml")
configure_file("${PROJECT_SOURCE_DIR}/packaging/${FOUCAULT_ID}.metainfo.xml.in" "${FOUCAULT_METAINFO}" @ONLY)

set(FOUCAULT_CHANGELOG_GZ "${PROJECT_BINARY_DIR}/packaging/changelog.gz")
add_custom_command(OUTPUT "${FOUCAULT_CHANGELOG_GZ}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${PROJECT_BINARY_DIR}/packaging"
  COMMAND sh -c "\"$0\" -9n -c \"$1\" > \"$2\"" "${FOUCAULT_GZIP}" "${changelog}" "${FOUCAULT_CHANGELOG_GZ}"
  DEPENDS "${changelog}"
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(changelog ALL DEPENDS "${FOUCAULT_CHANGELOG_GZ}")
