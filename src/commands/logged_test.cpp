/*
 * Stamps a reduced run's setup and zones with UTC time and program version.
 */
#include "commands/logged_test.hpp"

#include "foucault/version.hpp"
#include "reduction/test_input.hpp"

namespace foucault {

LogRecord RecordOfReduction(const Run& run) {
  return RecordOf(TestOfRun(run.setup, run.zones), UtcTimeNow(), FOUCAULT_VERSION);
}

}  // namespace foucault
