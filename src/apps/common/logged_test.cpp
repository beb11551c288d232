/*
 * Turns a log record into an entered test by copying its fields, and a run into a record.
 */
#include "common/logged_test.hpp"

#include "foucault/version.hpp"

namespace foucault {

EnteredTest EnteredTestOf(const LogRecord& record) {
  EnteredTest test;
  test.diameter = record.diameter;
  test.focal_length = record.focal_length;
  test.conic = record.conic;
  test.zones = record.zones;
  test.radii = record.radii;
  test.readings = record.readings;
  test.scale = record.scale;
  return test;
}

// The time is read during this call, so a late call dates the test late.
LogRecord RecordOfReduction(const Run& run) {
  return RecordOfRun(run.setup, run.zones, UtcTimeNow(), FOUCAULT_VERSION);
}

}  // namespace foucault
