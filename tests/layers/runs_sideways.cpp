// A command that links what every command shares, reaching sideways into
// the report command it does not link.
#include "report_output/report_command.hpp"
