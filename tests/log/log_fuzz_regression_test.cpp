// Replays the log fuzzer's seeds and every input it ever found a fault with.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files.hpp"
#include "log_fuzz_check.hpp"
#include "result_text.hpp"

namespace foucault {
namespace {

using testing::MessageOf;

std::vector<std::filesystem::path> Inputs(const char* folder) {
  std::vector<std::filesystem::path> files;
  const auto dir = std::filesystem::path(FOUCAULT_SOURCE_DIR) / folder;
  if (std::filesystem::is_directory(dir))
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.is_regular_file()) files.push_back(entry.path());
  return files;
}

TEST(LogFuzzRegression, EveryKnownInputKeepsTheReadersPromises) {
  std::vector<std::filesystem::path> files = Inputs("fuzz/log_seeds");
  ASSERT_FALSE(files.empty());
  for (const auto& file : Inputs("fuzz/log_regressions")) files.push_back(file);
  for (const auto& file : files) EXPECT_EQ(fuzzing::BrokenLogPromise(testing::ReadFile(file)), "") << file;
}

TEST(LogFuzzRegression, EveryKnownInputKeepsTheAppendersPromise) {
  std::vector<std::filesystem::path> files = Inputs("fuzz/log_seeds");
  for (const auto& file : Inputs("fuzz/log_regressions")) files.push_back(file);
  for (const auto& file : Inputs("fuzz/append_regressions")) files.push_back(file);
  for (const auto& file : files) EXPECT_EQ(fuzzing::BrokenAppendPromise(testing::ReadFile(file)), "") << file;
}

// The seeds hold good logs and bad ones, so that the fuzzer starts from both
// sides of every check; each reads as its name says.
TEST(LogFuzzRegression, TheSeedsReadAsTheirNamesSay) {
  for (const auto& file : Inputs("fuzz/log_seeds")) {
    const LogReading reading = ReadLog(testing::ReadFile(file), file.filename().string());
    const bool bad = file.filename().string().starts_with("bad-");
    EXPECT_EQ(reading.ok(), !bad) << file << ": " << MessageOf(reading);
  }
}

}  // namespace
}  // namespace foucault
