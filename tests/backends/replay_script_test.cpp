/*
 * Checks how the text of a replay script becomes a list of items: keys, waits and named snapshots,
 * in the order written. ParseScript gives either the whole list or a one-line reason that starts
 * with the line and column. Table cases cover single keys and refused scripts, while the separate
 * tests cover order, positions and limits. Going the other way, ScriptKeyName must give text that
 * parses back to the same key.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/headless/headless_backend.hpp"

namespace foucault {
namespace {

// For scripts that should parse. A refusal is recorded as a failure and gives an empty list, so
// callers assert the size before they index.
std::vector<ScriptItem> Parse(const std::string& text) {
  Result<std::vector<ScriptItem>> items = ParseScript(text);
  EXPECT_TRUE(items.ok()) << items.message();
  return items.ok() ? *items : std::vector<ScriptItem>{};
}

struct KeyCase {
  const char* name;
  std::string script;
  // Expected key as the program receives it: one code page character, or a value built by
  // keys::Special.
  KeyText key;
};

class ScriptKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ScriptKey, GivesOneKey) {
  const auto items = Parse(GetParam().script);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].kind, ScriptItem::Kind::kKey);
  EXPECT_EQ(items[0].key, GetParam().key);
}

// Keeps the tables below short; the argument is the key's PC scan code.
KeyText Sp(std::uint8_t scan) { return keys::Special(scan); }

// F1 to F10 run from 59 to 68, but F11 and F12 are 133 and 134, so a function key's code cannot be
// had by adding one offset to its number.
INSTANTIATE_TEST_SUITE_P(Tokens, ScriptKey,
                         ::testing::Values(KeyCase{"Enter", "{Enter}", "\r"}, KeyCase{"Esc", "{Esc}", "\x1b"},
                                           KeyCase{"Backspace", "{Backspace}", "\b"}, KeyCase{"Tab", "{Tab}", "\t"},
                                           KeyCase{"Up", "{Up}", Sp(72)}, KeyCase{"Down", "{Down}", Sp(80)},
                                           KeyCase{"Left", "{Left}", Sp(75)}, KeyCase{"Right", "{Right}", Sp(77)},
                                           KeyCase{"Home", "{Home}", Sp(71)}, KeyCase{"End", "{End}", Sp(79)},
                                           KeyCase{"PgUp", "{PgUp}", Sp(73)}, KeyCase{"PgDn", "{PgDn}", Sp(81)},
                                           KeyCase{"Ins", "{Ins}", Sp(82)}, KeyCase{"Del", "{Del}", Sp(83)},
                                           KeyCase{"F1", "{F1}", Sp(59)}, KeyCase{"F2", "{F2}", Sp(60)},
                                           KeyCase{"F3", "{F3}", Sp(61)}, KeyCase{"F4", "{F4}", Sp(62)},
                                           KeyCase{"F5", "{F5}", Sp(63)}, KeyCase{"F6", "{F6}", Sp(64)},
                                           KeyCase{"F7", "{F7}", Sp(65)}, KeyCase{"F8", "{F8}", Sp(66)},
                                           KeyCase{"F9", "{F9}", Sp(67)}, KeyCase{"F10", "{F10}", Sp(68)},
                                           KeyCase{"F11", "{F11}", Sp(133)}, KeyCase{"F12", "{F12}", Sp(134)}),
                         [](const auto& info) { return std::string(info.param.name); });

// Token names are read without regard to case.
INSTANTIATE_TEST_SUITE_P(AnyCase, ScriptKey,
                         ::testing::Values(KeyCase{"enter", "{enter}", "\r"}, KeyCase{"ESC", "{ESC}", "\x1b"},
                                           KeyCase{"pgup", "{pgup}", Sp(73)}, KeyCase{"f5", "{f5}", Sp(63)},
                                           KeyCase{"bAcKsPaCe", "{bAcKsPaCe}", "\b"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Scripts are UTF-8 while keys are single code page bytes, so the two bytes C3 85 give the one key
// 8F and the three bytes of the block give DB. An opening brace has to be doubled because a single
// one starts a token; a closing brace outside a token stands for itself.
INSTANTIATE_TEST_SUITE_P(
    Characters, ScriptKey,
    ::testing::Values(KeyCase{"Digit", "7", "7"}, KeyCase{"Letter", "x", "x"}, KeyCase{"Blank", " ", " "},
                      KeyCase{"DoubledBraceIsABrace", "{{", "{"}, KeyCase{"ClosingBraceAlone", "}", "}"},
                      KeyCase{"RingAIsCodePage8F", "\xC3\x85", "\x8F"}, KeyCase{"EAcuteIs82", "\xC3\xA9", "\x82"},
                      KeyCase{"OneHalfIsAB", "\xC2\xBD", "\xAB"}, KeyCase{"BlockIsDB", "\xE2\x96\x88", "\xDB"},
                      KeyCase{"SmileyIs01", "\xE2\x98\xBA", "\x01"}, KeyCase{"LiteralTabIsTheTabKey", "\t", "\t"}),
    [](const auto& info) { return std::string(info.param.name); });

// Scripts may be broken into lines freely: neither \n nor \r\n gives a key, and the "\r" expected
// here comes from {Enter} alone.
TEST(ReplayScript, LineBreaksAreIgnoredAndOrderIsKept) {
  const auto items = Parse("1\n2\r\n{Enter}\n{{x");
  std::vector<KeyText> got;
  got.reserve(items.size());
  for (const auto& item : items) got.push_back(item.key);
  EXPECT_EQ(got, (std::vector<KeyText>{"1", "2", "\r", "{", "x"}));
}

// Waits and snapshots are items in the same list as the keys, so a player going through it reaches
// them after "a" and before "b". The snapshot's name keeps its digit, hyphen, underscore and
// capital.
TEST(ReplayScript, BarriersKeepTheirPlaceAmongKeys) {
  const auto items = Parse("a{wait}{snap menu-1_B}b");
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].kind, ScriptItem::Kind::kKey);
  EXPECT_EQ(items[1].kind, ScriptItem::Kind::kWait);
  EXPECT_EQ(items[2].kind, ScriptItem::Kind::kSnap);
  EXPECT_EQ(items[2].name, "menu-1_B");
  EXPECT_EQ(items[3].key, "b");
}

// Line breaks alone are a valid script. Parse would also return an empty list for a refused one,
// but would record a failure with it.
TEST(ReplayScript, EmptyScriptHasNoItems) { EXPECT_TRUE(Parse("\n\n").empty()); }

struct ErrorCase {
  const char* name;
  std::string script;
  std::string in_reason;  // part of the reason
};

// Scripts that must be refused as a whole, even where valid keys come before the bad part.
class ScriptError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ScriptError, IsRefusedWithAOneLineReason) {
  const Result<std::vector<ScriptItem>> refused = ParseScript(GetParam().script);
  ASSERT_FALSE(refused.ok());
  const std::string& error = refused.message();
  // Looks for a part only, so the position in front and any further wording do not have to be
  // repeated in each case.
  EXPECT_NE(error.find(GetParam().in_reason), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  EXPECT_EQ(error.find('\r'), std::string::npos) << error;
}

// The NUL case passes its length, since a string made from the bare literal would end at the NUL
// and leave the valid script "a". E2 82 AC is well-formed UTF-8 but has no place in the code page,
// so its reason differs from that of the malformed bytes. A tab in a snapshot name is reported as
// \x09, which keeps the reason readable. A token left open ends at a line break or at the next
// opening brace, not at a later closing one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptError,
    ::testing::Values(
        ErrorCase{"UnknownToken", "12{Foo}", "unknown token {Foo}"},
        ErrorCase{"UnknownTokenListsTheTokens", "{Bogus}", "unknown token {Bogus}: the tokens are {Enter} {Esc}"},
        ErrorCase{"NoF13", "{F13}", "unknown token {F13}"}, ErrorCase{"EmptyBraces", "{}", "unknown token {}"},
        ErrorCase{"UnclosedAtEnd", "12{Enter", "unclosed"},
        ErrorCase{"UnclosedBeforeLineBreak", "{Ent\ner}", "unclosed"},
        ErrorCase{"UnclosedBeforeBrace", "{Enter{Esc}", "unclosed"},
        ErrorCase{"SnapNameWithSlash", "{snap a/b}", "bad snapshot name \"a/b\""},
        ErrorCase{"SnapNameDotDot", "{snap ..}", "bad snapshot name \"..\""},
        ErrorCase{"SnapNameEmpty", "{snap }", "bad snapshot name \"\""},
        ErrorCase{"SnapWithoutName", "{snap}", "bad snapshot name"},
        ErrorCase{"SnapNameWithBlank", "{snap x y}", "bad snapshot name \"x y\""},
        ErrorCase{"SnapNameWithBackslash", "{snap a\\b}", "bad snapshot name"},
        ErrorCase{"SnapNameWithControl", "{snap a\tb}", "bad snapshot name \"a\\x09b\""},
        ErrorCase{"SnapNameTooLong", "{snap " + std::string(241, 'n') + "}", "bad snapshot name"},
        ErrorCase{"InvalidUtf8", "ab\xFF", "not valid UTF-8"}, ErrorCase{"TruncatedUtf8", "\xC3", "not valid UTF-8"},
        ErrorCase{"OverlongUtf8", "\xC0\xAF", "not valid UTF-8"},
        ErrorCase{"NotInTheCodePage", "\xE2\x82\xAC", "not a key of the PC's code page"},
        ErrorCase{"NulCharacter", std::string("a\0b", 3), "not a key"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReplayScript, ReasonNamesTheLineAndColumn) {
  const Result<std::vector<ScriptItem>> refused = ParseScript("12{Enter}\n\xC3\x85{Bad}");
  ASSERT_FALSE(refused.ok());
  const std::string& error = refused.message();
  // rfind with position 0 tests for a prefix. Columns count characters, not bytes: the letter
  // before {Bad} takes two bytes, yet the token stands in column 2.
  EXPECT_EQ(error.rfind("line 2, column 2: ", 0), 0u) << error;
}

// Only the marker word is read without regard to case; "Results" must come back with its capital.
TEST(ReplayScript, MarkersInAnyCaseKeepTheSnapshotsName) {
  const auto items = Parse("{WAIT}{Snap Results}{Wait}");
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].kind, ScriptItem::Kind::kWait);
  EXPECT_EQ(items[1].kind, ScriptItem::Kind::kSnap);
  EXPECT_EQ(items[1].name, "Results");
  EXPECT_EQ(items[2].kind, ScriptItem::Kind::kWait);
}

// Each item knows where it is written, so that a message can point at it.
TEST(ReplayScript, ItemsKnowWhereTheyStand) {
  const std::string text = "1{Enter}\n\xC3\x85{wait}{{x";
  const auto items = Parse(text);
  ASSERT_EQ(items.size(), 6u);
  const std::vector<std::string> expected = {"line 1, column 1", "line 1, column 2", "line 2, column 1",
                                             "line 2, column 2", "line 2, column 8", "line 2, column 10"};
  for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(ScriptPosition(text, items[i].offset), expected[i]) << i;
}

// A key's name in a message is what a script would write for it.
TEST(ReplayScript, KeyNamesReadBackAsTheirKeys) {
  // Covers each form a name can take: plain characters, the brace that must be doubled, a
  // character beyond ASCII, control keys and special keys.
  const std::vector<KeyText> keys_to_name = {"7", "x", "{", "\x8F", "\r", "\x1b", "\t", Sp(63), Sp(134), Sp(83)};
  for (const KeyText& key : keys_to_name) {
    const std::string name = ScriptKeyName(key);
    const auto items = Parse(name);
    ASSERT_EQ(items.size(), 1u) << name;
    EXPECT_EQ(items[0].key, key) << name;
  }
  // The round trip would also pass with another spelling, so these two fix the exact text: the
  // token's capitals, and UTF-8 rather than the code page byte.
  EXPECT_EQ(ScriptKeyName(Sp(63)), "{F5}");
  EXPECT_EQ(ScriptKeyName("\x8F"), "\xC3\x85");
}

// Together with the refused name of 241 characters this fixes the limit at exactly 240.
TEST(ReplayScript, LongestSnapNameIsAccepted) {
  const auto items = Parse("{snap " + std::string(240, 'n') + "}");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].name.size(), 240u);
}

}  // namespace
}  // namespace foucault
