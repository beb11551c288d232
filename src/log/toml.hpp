#pragma once
// toml++ as the log uses it: header-only (the web build has no library of
// it), without exceptions (the web build catches none), with the errors as
// results. Included by the log's sources alone.
#define TOML_HEADER_ONLY 1
#define TOML_EXCEPTIONS 0
#define TOML_ENABLE_FORMATTERS 1
#include <toml++/toml.h>
