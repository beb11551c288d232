#pragma once
// A test between the program and its log, the same in every command that
// keeps one (the window, the replay tool and the web page): a record as the
// program enters it after the title, and the record of a test just reduced.
#include "log/record.hpp"
#include "program/flow.hpp"
#include "program/run.hpp"

namespace foucault {

// A record as the program enters it.
EnteredTest EnteredTestOf(const LogRecord& record);

// The record of the test the run has just reduced: now, in UTC, by this
// version of the program.
LogRecord RecordOfReduction(const Run& run);

}  // namespace foucault
