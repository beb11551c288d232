#include "commands/command_line.hpp"

#include <cstdio>
#include <exception>
#include <sstream>

namespace foucault {

void UseHelpLayout(CLI::App& app) {
  auto formatter = app.get_formatter();
  formatter->label("REQUIRED", "");
  formatter->label("TEXT", "");
  formatter->column_width(24);
}

std::string UsageLine(const CLI::App& app) {
  std::istringstream help(app.help());
  for (std::string line; std::getline(help, line);)
    if (line.rfind("Usage:", 0) == 0) return line;
  return "Usage: " + app.get_name();
}

int UsageError(const CLI::App& app, const std::string& problem) {
  std::fprintf(stderr, "%s: %s\n%s\n", app.get_name().c_str(), problem.c_str(), UsageLine(app).c_str());
  return kUsageError;
}

std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv,
                                    const std::function<int(const std::string& problem)>& refuse) {
  try {
    app.parse(argc, argv);
    return std::nullopt;
  } catch (const CLI::CallForHelp&) {
    std::fputs(app.help().c_str(), stdout);
    return 0;
  } catch (const CLI::CallForVersion& version) {
    std::printf("%s\n", version.what());
    return 0;
  } catch (const CLI::ParseError& error) {
    // Every other answer of the parser is a usage error, whatever its own
    // exit code would be.
    return refuse ? refuse(error.what()) : UsageError(app, error.what());
  }
}

int GuardedMain(const char* name, const std::function<int()>& body) noexcept {
  try {
    return body();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", name, e.what());
  } catch (...) {
    std::fprintf(stderr, "%s: stopped by a fault of the program\n", name);
  }
  return 1;
}

}  // namespace foucault
