// foucault-report [OPTIONS] LOG: a mirror's test log reported with every
// figure, averaged, charted, its screens pictured; foucault-report mask: a
// Couder mask to print. See report/report_command.hpp.
#include <cstdio>

#include "commands/command_line.hpp"
#include "report_output/report_command.hpp"

int main(int argc, char** argv) {
  return foucault::GuardedMain("foucault-report", [&] { return foucault::ReportCommand(argc, argv, stdout); });
}
