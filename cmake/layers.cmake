# One library per folder of src/, and the build as the guard of the layers.
#
# A library's headers are reached as "<folder>/<header>" (say "numbers/real.hpp")
# through an include root of its own in the build tree, which holds one link to
# its folder and nothing else. A target sees the headers of the libraries it
# links and no others, so an include that runs the wrong way up the layers
# does not compile, and a link that is missing does not go unnoticed.
#
#   foucault_layer(NAME [SOURCES ...] [PUBLIC deps...] [PRIVATE deps...])
#
# makes the static library foucault_NAME from the sources of the folder of the
# calling CMakeLists.txt (a layer of headers alone, without SOURCES, is an
# interface library); its include root shows that folder under its path below
# src/ (src/backends/sdl becomes "backends/sdl/...").
function(foucault_layer name)
  cmake_parse_arguments(L "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  if(L_SOURCES)
    add_library(foucault_${name} STATIC ${L_SOURCES})
  else()
    add_library(foucault_${name} INTERFACE)
  endif()
  file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}/src" "${CMAKE_CURRENT_SOURCE_DIR}")
  set(root "${PROJECT_BINARY_DIR}/layers/${name}")
  get_filename_component(parent "${root}/${folder}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  if(NOT IS_SYMLINK "${root}/${folder}")
    file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${root}/${folder}" SYMBOLIC)
  endif()
  if(L_SOURCES)
    target_include_directories(foucault_${name} PUBLIC "${root}")
    target_link_libraries(foucault_${name} PUBLIC ${L_PUBLIC} PRIVATE foucault_warnings ${L_PRIVATE})
  else()
    target_include_directories(foucault_${name} INTERFACE "${root}")
    target_link_libraries(foucault_${name} INTERFACE ${L_PUBLIC})
  endif()
endfunction()
