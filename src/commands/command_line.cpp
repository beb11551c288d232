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

namespace {

// An option that takes a value, followed by a word that begins with "--":
// that word is an option of its own that the user meant, not the value
// ("--screens --history LOG" would make a folder named --history). A value
// that does begin so is given as --option=VALUE; a negative number, such as
// --test -1, is a value as it stands. The problem, or "" when there is none.
std::string OptionTakenForAValue(const CLI::App& app, int argc, char** argv) {
  const CLI::App* current = &app;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--") break;
    const std::vector<const CLI::App*> named =
        current->get_subcommands([&word](const CLI::App* sub) { return sub->check_name(word); });
    if (!named.empty()) {
      current = named.front();
      continue;
    }
    if (word.size() < 2 || word[0] != '-' || word.find('=') != std::string::npos) continue;
    const CLI::Option* option = current->get_option_no_throw(word);
    if (option == nullptr || option->get_items_expected_min() == 0 || i + 1 >= argc) continue;
    const std::string next = argv[i + 1];
    if (next.rfind("--", 0) == 0) {
      std::string problem = word;
      problem.append(" takes a value, not the option ").append(next).append(" (write ").append(word);
      problem.append("=").append(next).append(" for a value that begins with --)");
      return problem;
    }
  }
  return "";
}

}  // namespace

std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv,
                                    const std::function<int(const std::string& problem)>& refuse) {
  if (const std::string problem = OptionTakenForAValue(app, argc, argv); !problem.empty())
    return refuse ? refuse(problem) : UsageError(app, problem);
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
