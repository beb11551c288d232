# A layer's sources compile without waiting for the layers below it to be
# archived (CMake keeps the wait where one makes sources the other needs), so
# a build on few cores keeps them all busy.
set(CMAKE_OPTIMIZE_DEPENDENCIES ON)

# The program's arithmetic is defined operation by operation: no contraction
# and no reassociation anywhere, tests and tools included.
add_compile_options(-ffp-contract=off -fno-fast-math)
# In the browser, filling and copying memory are single WebAssembly
# instructions (bulk memory) rather than loops of stores run by the page's
# first, unoptimised compile: the program clears its 300 KB screen more than
# once before its first picture.
if(EMSCRIPTEN)
  add_compile_options(-mbulk-memory)
  add_link_options(-mbulk-memory)
endif()

if(FOUCAULT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  # g++ leaves the check of real-to-integer conversions out of "undefined";
  # every such conversion of a non-finite or huge value must stop the tests.
  add_compile_options(-fsanitize=float-cast-overflow -fno-sanitize-recover=float-cast-overflow)
  add_link_options(-fsanitize=address,undefined)
endif()

if(FOUCAULT_HARDENING)
  # The fortified calls are chosen by the optimiser: without it they are not
  # there and the compiler only warns.
  if(NOT CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    message(FATAL_ERROR "FOUCAULT_HARDENING needs an optimised build (CMAKE_BUILD_TYPE Release, RelWithDebInfo or MinSizeRel), not \"${CMAKE_BUILD_TYPE}\".")
  endif()
  add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat -Werror=format-security)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()

if(FOUCAULT_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# The warnings every target of the project's own code is built with.
add_library(foucault_warnings INTERFACE)
target_compile_options(foucault_warnings INTERFACE -Wall -Wextra -Wpedantic)

