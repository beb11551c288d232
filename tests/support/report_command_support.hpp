#pragma once
// What the tests of foucault-report share: logs written from tests as the
// program would keep them, the command run as a process, and its JSON read
// back by python3's own json module.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "command.hpp"
#include "log/record.hpp"
#include "picture_checks.hpp"
#include "report/reduce.hpp"
#include "report_cases.hpp"
#include "temp_folder.hpp"

namespace foucault::testing {

// A test as the log keeps it, at a time a day apart per `day`.
inline LogRecord RecordOf(const TestInput& t, int day = 1, std::string note = "") {
  LogRecord r;
  char time[32];
  std::snprintf(time, sizeof time, "2026-11-%02dT20:30:00Z", day);
  r.time = time;
  r.test = t;
  r.version = "1.0.0";
  r.note = std::move(note);
  return r;
}

inline std::string LogOf(const std::vector<LogRecord>& records) {
  std::string text = "# a mirror's tests\n";
  for (const LogRecord& r : records) text += "\n" + RecordText(r);
  return text;
}

inline CommandResult Report(const std::vector<std::string>& args, const TempFolder& folder) {
  std::vector<std::string> all{FOUCAULT_REPORT_BIN};
  all.insert(all.end(), args.begin(), args.end());
  return RunCommand(all, folder.Dir());
}

// Runs python3 on `input` (in a file named by sys.argv[1]) with `prelude`,
// which sets d, then prints json.dumps of each expression of d, one a line.
// Empty when python3 failed.
inline std::vector<std::string> Python(const std::string& prelude, const std::string& input,
                                       const std::vector<std::string>& expressions, const TempFolder& folder) {
  const std::string script = folder.Path(".read.py"), document = folder.Path(".input");
  WriteFile(document, input);
  WriteFile(script,
            "import csv, io, json, sys\n"
            "with open(sys.argv[1], encoding='utf-8', newline='') as f:\n"
            "    text = f.read()\n" +
                prelude +
                "for e in sys.argv[2:]:\n"
                "    print(json.dumps(eval(e)))\n");
  std::vector<std::string> args{"python3", script, document};
  args.insert(args.end(), expressions.begin(), expressions.end());
  const CommandResult r = RunCommand(args, folder.Dir());
  EXPECT_EQ(r.code, 0) << r.err;
  if (r.code != 0) return {};
  return Lines(r.out);
}

// The JSON read with python3's json module, once as it comes (so that it is
// known to parse) and once with every number kept as the text it is written
// in: a number's value is then its text in quotes ("\"0.75\""); null is
// "null", true "true".
inline std::vector<std::string> PythonJson(const std::string& json, const std::vector<std::string>& expressions,
                                           const TempFolder& folder) {
  return Python("json.loads(text)\nd = json.loads(text, parse_float=str, parse_int=str)\n", json, expressions, folder);
}

// The CSV read with python3's csv module: d is the list of rows.
inline std::vector<std::string> PythonCsv(const std::string& csv, const std::vector<std::string>& expressions,
                                          const TempFolder& folder) {
  return Python("d = list(csv.reader(io.StringIO(text, newline='')))\n", csv, expressions, folder);
}

// A number as PythonJson gives it ("\"0.75\""), without its quotes.
inline std::string Unquoted(const std::string& value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
  return value;
}

}  // namespace foucault::testing
