// Replays the fuzzer's seeds and every input it ever found a fault with.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../fuzz/fuzz_script.hpp"

namespace foucault {
namespace {

std::vector<std::filesystem::path> Inputs() {
  std::vector<std::filesystem::path> files;
  for (const char* folder : {"fuzz/seeds", "fuzz/regressions"}) {
    const auto dir = std::filesystem::path(FOUCAULT_SOURCE_DIR) / folder;
    // Either folder may be absent: is_directory then gives false and the folder is skipped, where
    // directory_iterator would throw.
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.is_regular_file()) files.push_back(entry.path());
  }
  return files;
}

TEST(FuzzRegression, EveryKnownInputEndsCleanly) {
  const auto files = Inputs();
  // With no files the loop below would run nothing and the test would pass, so an empty list is a
  // failure.
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const int code = fuzzing::RunInput(bytes);
    EXPECT_TRUE(fuzzing::EndedCleanly(code)) << file << " gave " << code;
  }
}

}  // namespace
}  // namespace foucault
