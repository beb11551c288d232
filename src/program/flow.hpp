#pragma once
// The driver of one run: the screens in order, from the title to choice 5.
#include "program/run.hpp"

namespace foucault {

// The whole program on `screen`: the flow, then the display back to the text
// mode it was started in. Returns the exit code (0).
int RunProgram(Screen& screen);

// The state machine: title, parameters, readings, scale, reduction, menu ...;
// returns when the user chooses 5.
void ProgramFlow(Run& run);

}  // namespace foucault
