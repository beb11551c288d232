#pragma once
// The conventions every command follows on its command line, parsed with
// CLI11: --help and --version answer on stdout with exit code 0; a usage
// error is one line naming the problem, then the usage, on stderr, with
// exit code 2.
#include <CLI/CLI.hpp>

#include <functional>
#include <optional>
#include <string>

namespace foucault {

inline constexpr int kUsageError = 2;

// The help's layout every command shares: option values named by what they
// are, not by their type, and no "REQUIRED" beside the operands the usage
// line already shows.
void UseHelpLayout(CLI::App& app);

// The "Usage: ..." line of the command's help.
std::string UsageLine(const CLI::App& app);

// Parses the command line; nullopt to go on, else the exit code to end with
// (after --help, --version or a usage error, each answered already). A usage
// error goes to `refuse` when given (a command whose refusals take one form
// of their own), else to UsageError.
std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv,
                                    const std::function<int(const std::string& problem)>& refuse = {});

// Reports a usage error found after parsing: "NAME: problem" and the usage.
int UsageError(const CLI::App& app, const std::string& problem);

// A command's main: runs `body` and returns its exit code. Only a fault of
// the program or a machine out of memory throws past a command's own
// handling; that is said in one line on stderr, with exit code 1, instead of
// an abort.
int GuardedMain(const char* name, const std::function<int()>& body) noexcept;

}  // namespace foucault
