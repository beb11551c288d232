#include "commands/logged_test.hpp"

#include "foucault/version.hpp"

namespace foucault {

LogRecord RecordOfReduction(const Run& run) {
  return RecordOfRun(run.setup, run.zones, UtcTimeNow(), FOUCAULT_VERSION);
}

}  // namespace foucault
