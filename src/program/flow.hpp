#pragma once
// The driver of one run: the screens in order, from the title to choice 5.
#include <functional>
#include <optional>
#include <vector>

#include "pc/key.hpp"
#include "program/run.hpp"
#include "reduction/test_input.hpp"

namespace foucault {

// The keys that enter `test`: each value in its shortest round-trip text,
// then Enter, in the order the screens ask for them.
std::vector<KeyText> EntryKeys(const TestInput& test);

struct ProgramOptions {
  // A test the program enters by itself after the title key, as a user
  // would type it (a test log's last record): every value goes through the
  // same screens and line input as a typed one, so the run holds the very
  // singles a typed session would, and the run stops at the main menu
  // showing that test. Nothing is reported for its reduction.
  std::optional<TestInput> opening;
  // Where the opening test is known only later (the web page has its log
  // judged while the title shows): asked once, after the title key, when
  // `opening` holds none; it may wait meanwhile, and keys typed meanwhile
  // come after the test it answers, as after `opening`.
  std::function<std::optional<TestInput>()> opening_later;
  // Called after every reduction that follows a pass through the readings
  // (the first readings, menu choices 3 and 4), with the test just reduced;
  // not after the reduction that follows the graph's scale prompt.
  std::function<void(const Run&)> readings_reduced;
  // Called with the key typed ahead that the flow throws away after a
  // reduction, so that it is taken for no menu choice.
  std::function<void(const KeyText&)> key_discarded;
};

// The whole program on `screen`: the flow, then the display back to the text
// mode it was started in. Returns the exit code (0).
int RunProgram(Screen& screen);
int RunProgramWith(Screen& screen, const ProgramOptions& options);

// The state machine: title, parameters, readings, scale, reduction, menu ...;
// returns when the user chooses 5.
void ProgramFlow(Run& run, const ProgramOptions& options = {});

}  // namespace foucault
