#include "screen/snapshot.hpp"

namespace foucault {

std::string Snapshot::Text() const { return {}; }
Snapshot TakeSnapshot(const ScreenState&, std::string name) {
  Snapshot s;
  s.name = std::move(name);
  return s;
}

}  // namespace foucault
