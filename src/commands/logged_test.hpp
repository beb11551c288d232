#pragma once
// A test between the program and its log, the same in every command that
// keeps one (the window, the replay tool and the web page): the record of a
// test just reduced. (The program enters the test a record holds.)
#include "log/record.hpp"
#include "program/flow.hpp"
#include "program/run.hpp"

namespace foucault {

// The record of the test the run has just reduced: now, in UTC, by this
// version of the program.
LogRecord RecordOfReduction(const Run& run);

}  // namespace foucault
