// Replays the fuzzer's seeds and every input it ever found a fault with.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files.hpp"
#include "fuzz_script.hpp"

namespace foucault {
namespace {

std::vector<std::filesystem::path> Inputs() {
  std::vector<std::filesystem::path> files;
  for (const char* folder : {"fuzz/seeds", "fuzz/regressions"}) {
    const auto dir = std::filesystem::path(FOUCAULT_SOURCE_DIR) / folder;
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.is_regular_file()) files.push_back(entry.path());
  }
  return files;
}

TEST(FuzzRegression, EveryKnownInputEndsCleanly) {
  const auto files = Inputs();
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    const int code = fuzzing::RunInput(testing::ReadFile(file));
    EXPECT_TRUE(fuzzing::EndedCleanly(code)) << file << " gave " << code;
  }
}

// How the fuzzer reads its bytes: tokens that read stay tokens even when the
// rest of the input does not parse.
TEST(FuzzInput, KeysFromBytes) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<KeyText> keys;  // the keys in order; barriers are left out
  };
  const KeyText enter(1, keys::kEnter);
  const std::vector<Case> cases = {
      {"ValidScript", "1{Enter}{wait}2", {"1", enter, "2"}},
      {"UnknownTokenIsTyped", "{Bogus}{Enter}", {"{", "B", "o", "g", "u", "s", "}", enter}},
      {"UnclosedTokenIsTyped", "5{Enter}{Ent", {"5", enter, "{", "E", "n", "t"}},
      {"BraceAloneIsTyped", "{", {"{"}},
      {"SpecialKeyAmongBrokenTokens", "{x}{F1}", {"{", "x", "}", keys::Special(keys::kF1)}},
      {"LongBraceRunIsTyped", "{" + std::string(50, 'a') + "}",
       [] {
         std::vector<KeyText> k{"{"};
         for (int i = 0; i < 50; ++i) k.push_back("a");
         k.push_back("}");
         return k;
       }()},
  };
  for (const Case& c : cases) {
    std::vector<KeyText> got;
    for (const ScriptItem& item : fuzzing::ScriptFromBytes(c.bytes))
      if (item.kind == ScriptItem::Kind::kKey) got.push_back(item.key);
    EXPECT_EQ(got, c.keys) << c.name;
  }
}

TEST(FuzzInput, KeysAreBoundedByTheInputLength) {
  const std::string held(3 * fuzzing::kMaxScriptBytes, '7');
  EXPECT_EQ(fuzzing::ScriptFromBytes(held).size(), fuzzing::kMaxScriptBytes);
}

}  // namespace
}  // namespace foucault
