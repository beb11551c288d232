# Header-only libraries reached through include roots that hold their own
# folder alone: the web build must not see the rest of /usr/include, and a
# target sees only what it asks for.
#
# nlohmann-json, from Debian's nlohmann-json3-dev: FOUCAULT_NLOHMANN_ROOT.
find_path(FOUCAULT_NLOHMANN_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
if(NOT FOUCAULT_NLOHMANN_INCLUDE)
  message(FATAL_ERROR "nlohmann-json is missing: install Debian's nlohmann-json3-dev package.")
endif()
set(FOUCAULT_NLOHMANN_ROOT "${PROJECT_BINARY_DIR}/third_party/nlohmann")
file(MAKE_DIRECTORY "${FOUCAULT_NLOHMANN_ROOT}")
if(NOT IS_SYMLINK "${FOUCAULT_NLOHMANN_ROOT}/nlohmann")
  file(CREATE_LINK "${FOUCAULT_NLOHMANN_INCLUDE}/nlohmann" "${FOUCAULT_NLOHMANN_ROOT}/nlohmann" SYMBOLIC)
endif()
