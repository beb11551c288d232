#pragma once
// The screens of the program: title, menu, results, graph, logo and
// decorations.
#include <string>
#include <string_view>

#include "program/run.hpp"

namespace foucault {

void TitleScreen(Run& run);
// The menu and its choice, 1..5.
float MainMenu(Run& run);

void NumericalResults(Run& run);
void ErrorGraph(Run& run);
// The text without the blanks (code 32) at its start and end.
std::string TrimBlanks(std::string_view s);

void LogoDrawing(Run& run);
void ParametersDecoration(Run& run);
void ReadingsDecoration(Run& run);

}  // namespace foucault
