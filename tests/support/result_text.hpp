#pragma once
// A result as the tests compare it: its one-line message, or "" when it
// holds a value (or is a Status that is done).
#include <string>

#include "base/result.hpp"

namespace foucault::testing {

template <typename T>
std::string MessageOf(const Result<T>& result) {
  return result.ok() ? std::string() : result.message();
}

}  // namespace foucault::testing
