#pragma once
// toml++ as the log uses it: header-only (the web build has no library of
// it), without exceptions (the web build catches none), with the errors as
// results. Included by the log's sources and the tests that compare with
// toml++ itself.
#include <version>

#define TOML_HEADER_ONLY 1
#define TOML_EXCEPTIONS 0
#define TOML_ENABLE_FORMATTERS 1
// toml++ reads floats through a string stream unless it is told that the
// standard library has from_chars for them (GCC's has since version 11; the
// web build's has not): a log then reads in two thirds of the time.
#if defined(__cpp_lib_to_chars) && !defined(TOML_FLOAT_CHARCONV)
#define TOML_FLOAT_CHARCONV 1
#endif
#include <toml++/toml.h>
