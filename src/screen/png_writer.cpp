/*
 * WritePng writes no file: it sets error and returns false.
 */
#include "screen/snapshot.hpp"

namespace foucault {

bool WritePng(const Snapshot&, const std::string&, std::string& error) {
  error = "not built yet";
  return false;
}

}  // namespace foucault
