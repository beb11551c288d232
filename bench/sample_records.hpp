#pragma once
// Test logs for the benchmarks: records as a figuring session writes them,
// a log's text made of them, and that text in a file of its own.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "log/reader.hpp"
#include "log/record.hpp"

namespace foucault::bench {

// The i-th test of a 254 mm f/5.8 paraboloid on six zones, an hour after
// the one before, with a note now and then; its readings and its scale are
// each benchmark's own.
inline LogRecord TenInchTest(int i) {
  LogRecord r;
  r.time = UtcTimeText(1798711200 + 3600LL * i);
  r.test.D = 254.0f;
  r.test.F = 1473.2f;
  r.test.b = -1.0f;
  r.test.zones = 6;
  r.test.radii = {41.5f, 62.0f, 78.25f, 92.0f, 104.5f, 127.0f};
  r.version = "1.0.0";
  if (i % 5 == 0) r.note = "10 minutes of W strokes, 1/3 diameter";
  return r;
}

// A log's text: `heading` (comment lines, or nothing) and then tests 0 to
// `tests` - 1 as `test` makes them, a blank line between any two entries.
template <typename MakeTest>
std::string SampleLogText(int tests, MakeTest test, const std::string& heading = "") {
  std::string text = heading;
  for (int i = 0; i < tests; ++i) {
    if (!text.empty()) text += '\n';
    text += ComposeRecord(test(i)).value();
  }
  return text;
}

// A file of the temporary folder (TMPDIR chooses the disk), its name told
// apart by the process; missing at the start unless given a text, and
// removed at the end.
class SampleFile {
 public:
  explicit SampleFile(const std::string& name)
      : path_(std::filesystem::temp_directory_path() / ("foucault-bench-" + std::to_string(getpid()) + "-" + name)) {
    std::filesystem::remove(path_);
  }
  SampleFile(const std::string& name, const std::string& text) : SampleFile(name) {
    std::ofstream(path_, std::ios::binary) << text;
  }
  ~SampleFile() { std::filesystem::remove(path_); }
  SampleFile(const SampleFile&) = delete;
  SampleFile& operator=(const SampleFile&) = delete;

  [[nodiscard]] std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace foucault::bench
