#pragma once
// foucault-report as a function: the whole command, from its arguments to
// its exit code, with the report written to `out` (standard output for
// the command; the benchmarks give it a sink). Help, version and every
// message go where the command's conventions send them (common/).
//
// Exit codes: 0 done; 1 the log cannot be read or is not a good log, the
// tests cannot be averaged or drawn together, a file cannot be written;
// 2 a usage error (an unknown option, a test outside the log, a bad range,
// a file name of the wrong kind ...), with the usage line.
#include <cstdio>

namespace foucault {

int ReportCommand(int argc, char** argv, std::FILE* out);

}  // namespace foucault
