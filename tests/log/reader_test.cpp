/*
 * Checks how a log's text becomes records and how a record becomes text again. Texts built by
 * TestText or written out here go through ReadLog or ReadLogContents, and the tests compare the
 * records' values, or the refusal with its file name and line. ComposeRecord goes the other way,
 * and several tests feed its output back to the reader to show that the values survive. Singles
 * are compared by their bits where the sign of zero or the last digit matters. Later tests cover a
 * log in inches with several passes, work between tests, and taking the log's name off a message.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "log/number_form.hpp"
#include "log/reader.hpp"
#include "log/record.hpp"
#include "log/toml.hpp"
#include "log_text.hpp"
#include "result_text.hpp"

namespace foucault {
namespace {

using testing::MessageOf;

using testing::ExampleRecord;
using testing::TestText;

// Only a label for messages: the reader is given the text itself, and this is the name it puts
// before the line number.
constexpr const char* kFile = "mirror.foucault";

// Equal bits are a stricter test than ==, which takes 0.0 and -0.0 for the same value.
std::uint32_t Bits(float x) { return std::bit_cast<std::uint32_t>(x); }

// A record read back holds every value of the one written, bit for bit.
void ExpectSameRecord(const LogRecord& got, const LogRecord& want) {
  EXPECT_EQ(got.time, want.time);
  EXPECT_EQ(Bits(got.test.D), Bits(want.test.D));
  EXPECT_EQ(Bits(got.test.F), Bits(want.test.F));
  EXPECT_EQ(Bits(got.test.b), Bits(want.test.b));
  EXPECT_EQ(got.test.zones, want.test.zones);
  // ASSERT leaves this function when the sizes differ, before the loop indexes both records' lists
  // by the wanted record's count.
  ASSERT_EQ(got.test.radii.size(), want.test.radii.size());
  ASSERT_EQ(got.test.readings.size(), want.test.readings.size());
  for (std::size_t z = 0; z < want.test.radii.size(); ++z) {
    EXPECT_EQ(Bits(got.test.radii[z]), Bits(want.test.radii[z])) << "radius " << z + 1;
    EXPECT_EQ(Bits(got.test.readings[z]), Bits(want.test.readings[z])) << "reading " << z + 1;
  }
  EXPECT_EQ(Bits(got.test.Y), Bits(want.test.Y));
  EXPECT_EQ(got.version, want.version);
  EXPECT_EQ(got.note, want.note);
}

// What toml++ itself says of a text that is not TOML: the reader passes its
// description on.
std::string TomlDescription(const std::string& text) {
  toml::parse_result parsed = toml::parse(text);
  // error() may be asked for only when the parse failed. A text that parses gives this marker
  // instead, which then shows up in the expected message of the failing case.
  return parsed ? "(it parses)" : std::string(parsed.error().description());
}

// Every way a file can be refused, with the one line it gets. Records are
// ten lines long; a second one, after a blank line, starts on line 12.
// "{toml}" stands for toml++'s own description of the text's first fault.
TEST(ReadLog, RefusesEveryBadFileWithOneLine) {
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  const std::string good = TestText();
  const std::vector<Case> cases = {
      {"NotToml", "polished 20 minutes, then tested\n", "mirror.foucault:1: not TOML: {toml}"},
      {"NotText", "\x89PNG\r\n\x1a\n", "mirror.foucault:1: not TOML: {toml}"},
      {"BrokenTomlInAnEarlierTest", TestText({{"diameter", "200.0.0"}}) + "\n" + good,
       "mirror.foucault:3: not TOML: {toml}"},
      // Letters outside a string, as a user may type a unit after a value.
      {"LetterAfterAValue", TestText({{"diameter", "200 µm"}}) + "\n" + good, "mirror.foucault:3: not TOML: {toml}"},
      {"GreekLetterAlone", "β = -1\n", "mirror.foucault:1: not TOML: {toml}"},
      {"OtherToml", "[server]\nport = 80\n", "mirror.foucault:1: there is no [[test]] table: this is not a test log"},
      {"TestNotATable", "test = 5\n", "mirror.foucault:1: test is not a list of [[test]] tables"},
      {"TestOneTable", "[test]\ndiameter = 200.0\n", "mirror.foucault:1: test is not a list of [[test]] tables"},
      {"TestEmptyList", "# none yet\ntest = []\n", "mirror.foucault:2: test is not a list of [[test]] tables"},
      {"TestListOfNumbers", "test = [1, 2]\n", "mirror.foucault:1: test is not a list of [[test]] tables"},

      {"NoTime", TestText({{"time", std::nullopt}}), "mirror.foucault:1: test 1 has no `time`"},
      {"NoDiameter", TestText({{"diameter", std::nullopt}}), "mirror.foucault:1: test 1 has no `diameter`"},
      {"NoZones", TestText({{"zones", std::nullopt}}), "mirror.foucault:1: test 1 has no `zones`"},
      {"NoReadings", TestText({{"readings", std::nullopt}}), "mirror.foucault:1: test 1 has no `readings`"},
      {"NoScale", TestText({{"scale", std::nullopt}}), "mirror.foucault:1: test 1 has no `scale`"},
      {"NoVersionBeforeAnotherTest", TestText({{"version", std::nullopt}}) + "\n" + good,
       "mirror.foucault:1: test 1 has no `version`"},
      {"SecondTestWithoutTime", good + "\n" + TestText({{"time", std::nullopt}}) + "\n" + good,
       "mirror.foucault:12: test 2 has no `time`"},

      {"TimeAsText", TestText({{"time", "\"2026-12-31T10:15:00Z\""}}),
       "mirror.foucault:2: time must be a date and time with its offset, such as 2026-12-31T10:15:00Z"},
      {"TimeWithoutOffset", TestText({{"time", "2026-12-31T10:15:00"}}),
       "mirror.foucault:2: time must be a date and time with its offset, such as 2026-12-31T10:15:00Z"},
      {"TimeADate", TestText({{"time", "2026-12-31"}}),
       "mirror.foucault:2: time must be a date and time with its offset, such as 2026-12-31T10:15:00Z"},
      {"DiameterAsText", TestText({{"diameter", "\"200\""}}), "mirror.foucault:3: diameter must be a number"},
      {"ConicAsFlag", TestText({{"conic", "true"}}), "mirror.foucault:5: conic must be a number"},
      {"ZonesAsFloat", TestText({{"zones", "4.0"}}), "mirror.foucault:6: zones must be an integer such as 4"},
      {"ZonesNotWhole", TestText({{"zones", "4.5"}}), "mirror.foucault:6: zones must be an integer such as 4"},
      {"RadiiNotAList", TestText({{"radii", "40.0"}}), "mirror.foucault:7: radii must be a list of numbers"},
      {"ReadingAsText", TestText({{"readings", "[0.0, \"0.9\", 1.95, 3.1]"}}),
       "mirror.foucault:8: value 2 of readings must be a number"},
      {"ReadingAList", TestText({{"readings", "[0.0, 0.9, [1.95], 3.1]"}}),
       "mirror.foucault:8: value 3 of readings must be a number"},
      {"VersionAsNumber", TestText({{"version", "1.0"}}), "mirror.foucault:10: version must be a text in quotes"},
      {"NoteAsNumber", TestText({{"scale", "1.0\nnote = 3"}}), "mirror.foucault:10: note must be a text in quotes"},

      {"ConicInfinite", TestText({{"conic", "-inf"}}), "mirror.foucault:5: conic is not a finite number"},
      {"ReadingNan", TestText({{"readings", "[nan, 0.9, 1.95, 3.1]"}}),
       "mirror.foucault:8: value 1 of readings is not a finite number"},
      {"ScaleBeyondSingles", TestText({{"scale", "1e39"}}),
       "mirror.foucault:9: scale is beyond the range of singles (3.4028235e+38)"},
      {"ReadingBeyondSingles", TestText({{"readings", "[0.0, 0.9, -3.5e38, 3.1]"}}),
       "mirror.foucault:8: value 3 of readings is beyond the range of singles (3.4028235e+38)"},
      {"BeyondDoubles", TestText({{"conic", "1e400"}}) + "\n" + good, "mirror.foucault:5: not TOML: {toml}"},

      {"DiameterBelow50", TestText({{"diameter", "49.9"}}),
       "mirror.foucault:3: diameter 49.9 is outside 50 to 1000 mm"},
      {"DiameterAbove1000", TestText({{"diameter", "1000.1"}}),
       "mirror.foucault:3: diameter 1000.1 is outside 50 to 1000 mm"},
      {"DiameterZero", TestText({{"diameter", "0"}}), "mirror.foucault:3: diameter 0 is outside 50 to 1000 mm"},
      {"FocalLengthBelowDiameter", TestText({{"focal_length", "199.9"}}),
       "mirror.foucault:4: focal_length 199.9 is outside 200 to 100 x 200 mm"},
      {"FocalLengthAbove100D", TestText({{"focal_length", "20000.002"}}),
       "mirror.foucault:4: focal_length 20000.002 is outside 200 to 100 x 200 mm"},
      // 100 x 333.3 lies just below the 33330 a single 100 D shows.
      {"FocalLengthAtTheRoundedBound", TestText({{"diameter", "333.3"}, {"focal_length", "33330"}}),
       "mirror.foucault:4: focal_length 33330 is outside 333.3 to 100 x 333.3 mm"},
      {"ZonesBelow2", TestText({{"zones", "1"}}), "mirror.foucault:6: zones 1 is outside 2 to 10"},
      {"ZonesZero", TestText({{"zones", "0"}}), "mirror.foucault:6: zones 0 is outside 2 to 10"},
      {"ZonesAbove10", TestText({{"zones", "11"}}), "mirror.foucault:6: zones 11 is outside 2 to 10"},
      {"ZonesNegative", TestText({{"zones", "-4"}}), "mirror.foucault:6: zones -4 is outside 2 to 10"},
      {"ZonesHuge", TestText({{"zones", "9223372036854775807"}}),
       "mirror.foucault:6: zones 9223372036854775807 is outside 2 to 10"},
      {"TooFewRadii", TestText({{"radii", "[40.0, 65.0, 85.0]"}}), "mirror.foucault:7: radii has 3 values for 4 zones"},
      {"OneRadius", TestText({{"radii", "[40.0]"}}), "mirror.foucault:7: radii has 1 value for 4 zones"},
      {"TooManyReadings", TestText({{"readings", "[0.0, 0.9, 1.95, 3.1, 4.0]"}}),
       "mirror.foucault:8: readings has 5 values for 4 zones"},
      {"RadiusZero", TestText({{"radii", "[40.0, 0, 85.0, 100.0]"}}),
       "mirror.foucault:7: value 2 of radii is 0, which the screens take as an empty entry"},
      {"RadiusMinusZero", TestText({{"radii", "[40.0, 65.0, 85.0, -0.0]"}}),
       "mirror.foucault:7: value 4 of radii is 0, which the screens take as an empty entry"},
      {"RadiusBelowTheSingles", TestText({{"radii", "[1e-50, 65.0, 85.0, 100.0]"}}),
       "mirror.foucault:7: value 1 of radii is 0, which the screens take as an empty entry"},
      {"ScaleZero", TestText({{"scale", "0"}}),
       "mirror.foucault:9: scale is 0, which the screens take as an empty entry"},
      {"FaultInTheSecondTest", good + "\n" + TestText({{"zones", "12"}}),
       "mirror.foucault:17: zones 12 is outside 2 to 10"},

      {"LastTestWithoutVersion", good + "\n" + TestText({{"version", std::nullopt}}),
       "mirror.foucault:12: test 2 has no `version`, the key the program writes last: a test cut off by a crash "
       "lacks it too; complete the test, or delete it, from line 12 to the end of the file"},
      {"LastTestCutInANumber", good + "\n[[test]]\ntime = 2026-12-31T11:00:00Z\ndiameter = 20",
       "mirror.foucault:12: test 2 has no `version`, the key the program writes last: a test cut off by a crash "
       "lacks it too; complete the test, or delete it, from line 12 to the end of the file"},
      {"LastTestCutInAList", good + "\n[[test]]\ntime = 2026-12-31T11:00:00Z\ndiameter = 200.0\nradii = [40.0, 6",
       "mirror.foucault:12: test 2 is cut off at line 15 ({toml}), as a crash leaves a test: complete the test, or "
       "delete it, from line 12 to the end of the file"},
      {"LastTestCutInTheVersion", good + "\n" + TestText().substr(0, TestText().size() - 4),
       "mirror.foucault:12: test 2 is cut off at line 21 ({toml}), as a crash leaves a test: complete the test, or "
       "delete it, from line 12 to the end of the file"},
      {"LastTestCutInItsHeader", good + "\n[[te",
       "mirror.foucault:12: test 2 is cut off at line 12 ({toml}), as a crash leaves a test: complete the test, or "
       "delete it, from line 12 to the end of the file"},
      {"OnlyTestCutOff", "# my 8 inch\n[[test]]\ntime = 2026-12-31T10:1",
       "mirror.foucault:2: test 1 is cut off at line 3 ({toml}), as a crash leaves a test: complete the test, or "
       "delete it, from line 2 to the end of the file"},
      // Damaged, not cut off: the rest of the test follows the fault.
      {"LastTestWithAKeyTwice", good + "\n" + TestText({{"conic", "-1.0\nconic = 0.0"}}),
       "mirror.foucault:17: not TOML: {toml}"},
      // A line of one's own after a whole test is not a test cut off.
      {"StrayLineAfterTheLastTest", good + "polished 20 min with W strokes\n",
       "mirror.foucault:11: not TOML: {toml}; a line of one's own between or after tests is a comment, with # in "
       "front (or a note = \"...\" inside a test)"},
      {"StrayLineBetweenTests", good + "polished 20 min with W strokes\n\n" + good,
       "mirror.foucault:11: not TOML: {toml}; a line of one's own between or after tests is a comment, with # in "
       "front (or a note = \"...\" inside a test)"},
      // A long note left open is named where it opens, not at the end.
      {"LongNoteNotClosed", TestText({{"scale", "1.0\nnote = \"\"\"first line\nsecond line"}}) + "\n" + good,
       "mirror.foucault:10: a text opened here with three quotes is not closed: end it with the same three quotes"},
      // The first fault in the file is the one named.
      {"FaultBeforeACutOffTest", TestText({{"diameter", "1200.0"}}) + "\n[[test]]\ntime = ",
       "mirror.foucault:3: diameter 1200 is outside 50 to 1000 mm"},
      {"BrokenTableAfterTheTests", good + "\n[notes]\nfirst = \"rough", "mirror.foucault:13: not TOML: {toml}"},
  };
  for (const Case& c : cases) {
    std::string expected = c.message;
    // The wording of toml++ is asked for at run time and not written into the cases, so only the
    // text around it is fixed here. The 6 is the length of {toml}, which a message holds at most
    // once.
    if (const std::size_t at = expected.find("{toml}"); at != std::string::npos)
      expected.replace(at, 6, TomlDescription(c.text));
    const LogReading reading = ReadLog(c.text, kFile);
    EXPECT_EQ(MessageOf(reading), expected) << c.name;
    EXPECT_FALSE(reading.ok()) << c.name;  // a refusal holds no records
  }
}

TEST(ReadLog, ErrorsStayOnOneLine) {
  // Two things could spoil the line: the name holds a line end, and the text's third line is a
  // bare control character that is not TOML.
  const LogReading reading = ReadLog("[[test]]\ntime = 2026-12-31T10:15:00Z\n\x01\n", "a\nb.foucault");
  EXPECT_EQ(MessageOf(reading).find('\n'), std::string::npos) << MessageOf(reading);
  // rfind with position 0 can match only at the very start, so this tests how the message begins.
  // The line end in the name has become a question mark.
  EXPECT_EQ(MessageOf(reading).rfind("a?b.foucault:", 0), 0u) << MessageOf(reading);
}

TEST(ReadLog, TheGoodRecordReadsAsTyped) {
  const std::string text = "# the 8 inch f/6\n\n" + TestText() + "\n" + TestText({{"scale", "2.5"}});
  const LogReading reading = ReadLog(text, kFile);
  ASSERT_TRUE(reading.ok()) << MessageOf(reading);
  ASSERT_EQ((*reading).size(), 2u);
  const LogRecord& r = (*reading)[0];
  EXPECT_EQ(r.line, 3);
  EXPECT_EQ((*reading)[1].line, 14);
  EXPECT_EQ(r.time, "2026-12-31T10:15:00Z");
  EXPECT_EQ(r.test.D, 200.0f);
  EXPECT_EQ(r.test.F, 1200.0f);
  EXPECT_EQ(r.test.b, -1.0f);
  EXPECT_EQ(r.test.zones, 4);
  EXPECT_EQ(r.test.radii, (std::vector<float>{40.0f, 65.0f, 85.0f, 100.0f}));
  EXPECT_EQ(r.test.readings, (std::vector<float>{0.0f, 0.9f, 1.95f, 3.1f}));
  EXPECT_EQ(r.test.Y, 1.0f);
  EXPECT_EQ(r.version, "1.0.0");
  EXPECT_EQ(r.note, "");
  EXPECT_EQ((*reading)[1].test.Y, 2.5f);
}

TEST(ReadLog, AFileWithoutTestsIsAnEmptyLog) {
  // A text that holds no table at all is a log not yet begun. One with some other table, such as
  // the [server] case above, is refused as not being a test log.
  for (const char* text : {"", "\n\n", "# a new mirror\n# 200 mm f/6\n", "\xef\xbb\xbf"}) {
    const LogReading reading = ReadLog(text, kFile);
    EXPECT_TRUE(reading.ok()) << MessageOf(reading);
    EXPECT_TRUE((*reading).empty());
  }
}

// What a hand-edited file may hold and still read: each value is the one the
// screens would take from the same text.
TEST(ReadLog, HandWrittenValuesAreTheScreensSingles) {
  struct Case {
    const char* name;
    std::string text;
    const char* key;
    std::size_t index;  // within a list
    float value;
  };
  // Half way between 1 and the next single is 1 + 2^-24; a decimal a hair
  // above it is read as the single above by the line input, but becomes the
  // half way double first and then rounds to even, 1, through a double.
  const std::string above_half_way = "1.0000000596046447755";
  // Bounds are allowed values: diameters 50 and 1000, and focal lengths of D and 100 D. Rounding
  // to a single comes before the checks, so 3.4028235677e38 becomes FLT_MAX and is kept, and 1e-50
  // becomes 0, which a reading may be and a radius may not. The inline table has accented letters,
  // two bytes each in UTF-8, before the number on the same line, so a place counted in characters
  // is not its byte offset there; the value must still come out as the single above 1.
  const std::vector<Case> cases = {
      {"IntegerDiameter", TestText({{"diameter", "200"}}), "diameter", 0, 200.0f},
      {"Underscores", TestText({{"focal_length", "1_200"}}), "focal_length", 0, 1200.0f},
      {"PlusSign", TestText({{"conic", "+0.5"}}), "conic", 0, 0.5f},
      {"Exponent", TestText({{"focal_length", "1.2e3"}}), "focal_length", 0, 1200.0f},
      {"HexZones", TestText({{"zones", "0x4"}}), "zones", 0, 4.0f},
      {"NotASingle", TestText({{"focal_length", "1200.00001"}}), "focal_length", 0, 1200.0f},
      {"AboveHalfWay", TestText({{"readings", "[0.0, " + above_half_way + ", 1.95, 3.1]"}}), "readings", 1,
       0x1.000002p+0f},
      {"AboveHalfWayInAnInlineTable",
       "test = [{ note = \"été, ça va\", time = 2026-12-31T10:15:00Z, diameter = 200.0, focal_length = 1200.0, "
       "conic = -1.0, zones = 2, radii = [50.0, 100.0], readings = [0.0, " +
           above_half_way + "], scale = 1.0, version = \"1.0.0\" }]\n",
       "readings", 1, 0x1.000002p+0f},
      {"TinyReading", TestText({{"readings", "[0.0, 1e-50, 1.95, 3.1]"}}), "readings", 1, 0.0f},
      {"NegativeZeroReading", TestText({{"readings", "[-0.0, 0.9, 1.95, 3.1]"}}), "readings", 0, -0.0f},
      {"NegativeRadius", TestText({{"radii", "[-40.0, 65.0, 85.0, 100.0]"}}), "radii", 0, -40.0f},
      {"AnyConic", TestText({{"conic", "-3.4e38"}}), "conic", 0, -3.4e38f},
      {"NegativeScale", TestText({{"scale", "-2"}}), "scale", 0, -2.0f},
      {"LargestSingle", TestText({{"conic", "3.4028235677e38"}}), "conic", 0, FLT_MAX},
      {"SmallestDiameter", TestText({{"diameter", "50"}, {"focal_length", "5000"}}), "diameter", 0, 50.0f},
      {"LargestDiameter", TestText({{"diameter", "1000"}, {"focal_length", "1000"}}), "diameter", 0, 1000.0f},
      {"FocalLengthAtD", TestText({{"focal_length", "200"}}), "focal_length", 0, 200.0f},
      {"FocalLengthAt100D", TestText({{"focal_length", "20000"}}), "focal_length", 0, 20000.0f},
      {"TenZones",
       TestText({{"zones", "10"}, {"radii", "[1, 2, 3, 4, 5, 6, 7, 8, 9, 10]"}, {"readings", "[0,0,0,0,0,0,0,0,0,0]"}}),
       "zones", 0, 10.0f},
      {"TwoZones", TestText({{"zones", "2"}, {"radii", "[50, 100]"}, {"readings", "[0, 1]"}}), "zones", 0, 2.0f},
      {"DecreasingRadii", TestText({{"radii", "[100.0, 85.0, 65.0, 40.0]"}}), "radii", 3, 40.0f},
  };
  for (const Case& c : cases) {
    const LogReading reading = ReadLog(c.text, kFile);
    ASSERT_TRUE(reading.ok()) << c.name << ": " << MessageOf(reading);
    ASSERT_EQ((*reading).size(), 1u) << c.name;
    const LogRecord& r = (*reading)[0];
    const std::string key = c.key;
    // The case's key picks the field, and a key not named here falls through to the scale, so a
    // misspelt key would compare the wrong value. at() throws on an index past the end of a list.
    const float got = key == "diameter"       ? r.test.D
                      : key == "focal_length" ? r.test.F
                      : key == "conic"        ? r.test.b
                      : key == "zones"        ? static_cast<float>(r.test.zones)
                      : key == "radii"        ? r.test.radii.at(c.index)
                      : key == "readings"     ? r.test.readings.at(c.index)
                                              : r.test.Y;
    // Compared by bits, so NegativeZeroReading fails if the sign is lost, and the AboveHalfWay
    // cases fail if the value is one single too low.
    EXPECT_EQ(Bits(got), Bits(c.value)) << c.name << ": " << std::hexfloat << got << " instead of " << c.value;
  }
}

TEST(ReadLog, NotesTimesAndOtherKeys) {
  // Every line ends in a carriage return and a line feed, and the list of readings runs over three
  // lines with a comment inside. The tester key and the test.extra table do not stop the record
  // from being read.
  const std::string text =
      "# tested after 20 minutes of W strokes\r\n"
      "[[test]]\r\n"
      "time = 2026-06-01 21:30:05.250+02:00\r\n"
      "diameter = 200.0\r\nfocal_length = 1200.0\r\nconic = -1.0\r\nzones = 4\r\n"
      "radii = [40.0, 65.0, 85.0, 100.0]\r\n"
      "readings = [ 0.0,\r\n  0.9, 1.95, # the edge was hard to see\r\n  3.1 ]\r\n"
      "scale = 1.0\r\n"
      "tester = \"slit and knife\"\r\n"
      "note = \"turned down edge, \\\"fixed\\\" next time\"\r\n"
      "version = \"1.0.0\"\r\n"
      "[test.extra]\r\nseeing = 3\r\n";
  const LogReading reading = ReadLog(text, kFile);
  ASSERT_TRUE(reading.ok()) << MessageOf(reading);
  ASSERT_EQ((*reading).size(), 1u);
  const LogRecord& r = (*reading)[0];
  EXPECT_EQ(r.line, 2);
  // The blank between date and time becomes a T and the fraction loses its last zero, but the
  // offset stays as typed: the time is not turned into UTC.
  EXPECT_EQ(r.time, "2026-06-01T21:30:05.25+02:00");
  EXPECT_EQ(r.note, "turned down edge, \"fixed\" next time");
  EXPECT_EQ(r.test.readings, (std::vector<float>{0.0f, 0.9f, 1.95f, 3.1f}));
}

TEST(ComposeRecord, WritesTheKeysInOrderInTheirShortestForms) {
  const Result<std::string> composed = ComposeRecord(ExampleRecord());
  ASSERT_EQ(MessageOf(composed), "");
  // The whole text is compared, so the order of the keys and the final line end count too. The
  // example's note is empty, and an empty note writes no line.
  EXPECT_EQ(*composed,
            "[[test]]\n"
            "time = 2026-12-31T10:15:00Z\n"
            "diameter = 200.0\n"
            "focal_length = 1200.0\n"
            "conic = -1.0\n"
            "zones = 4\n"
            "radii = [40.0, 65.0, 85.0, 100.0]\n"
            "readings = [0.0, 0.9, 1.95, 3.1]\n"
            "scale = 1.0\n"
            "version = \"1.0.0\"\n");
}

TEST(ComposeRecord, QuotesStringsAsTomlDoes) {
  LogRecord r = ExampleRecord();
  r.version = "1.0.0 \"test\" \\ build";
  r.note = "edge turned down\nnext: 10 min of 1/3 W, été";
  const Result<std::string> composed = ComposeRecord(r);
  ASSERT_EQ(MessageOf(composed), "");
  // The line end inside the note is written as a backslash and an n, so the note stays on one line
  // of the file. The note goes before version, which has to remain the last key, because the
  // reader takes a last test without it for one cut off. Quotes and backslashes are escaped, while
  // é is written as it is.
  EXPECT_NE(composed->find("\nscale = 1.0\nnote = \"edge turned down\\nnext: 10 min of 1/3 W, été\"\n"
                           "version = \"1.0.0 \\\"test\\\" \\\\ build\"\n"),
            std::string::npos)
      << composed.value();
}

TEST(ComposeRecord, RefusesWhatTheReaderRefuses) {
  struct Case {
    const char* name;
    LogRecord record;
    const char* error;
  };
  // Each case starts from the good record and changes one thing, so the error can come from that
  // change alone.
  auto with = [](auto change) {
    LogRecord r = ExampleRecord();
    change(r);
    return r;
  };
  // The errors are worded as the reader's, but without a file name and line. A blank between date
  // and time is valid to the reader, which gives it back as a T, so TimeNotInItsForm parses and
  // still differs from the record it was made from. TimeWithMoreLines puts a second zones key into
  // the text, and TOML does not allow a key twice in one table.
  const std::vector<Case> cases = {
      {"Diameter", with([](LogRecord& r) { r.test.D = 20.0f; }), "diameter 20 is outside 50 to 1000 mm"},
      {"Zones", with([](LogRecord& r) { r.test.zones = 11; }), "zones 11 is outside 2 to 10"},
      {"ListLength", with([](LogRecord& r) { r.test.readings.pop_back(); }), "readings has 3 values for 4 zones"},
      {"NotFinite", with([](LogRecord& r) { r.test.readings[2] = NAN; }), "value 3 of readings is not a finite number"},
      {"Infinite", with([](LogRecord& r) { r.test.b = -INFINITY; }), "conic is not a finite number"},
      {"ScaleZero", with([](LogRecord& r) { r.test.Y = 0.0f; }),
       "scale is 0, which the screens take as an empty entry"},
      {"TimeNotInItsForm", with([](LogRecord& r) { r.time = "2026-12-31 10:15:00Z"; }),
       "the test does not read back as it was written"},
      {"TimeWithMoreLines", with([](LogRecord& r) { r.time = "2026-12-31T10:15:00Z\nzones = 5"; }), "not TOML: {toml}"},
  };
  for (const Case& c : cases) {
    std::string expected = c.error;
    // RecordText gives a text even for this bad record, so toml++ can be asked for its own
    // description of the fault.
    if (expected == "not TOML: {toml}") expected = "not TOML: " + TomlDescription(RecordText(c.record));
    EXPECT_EQ(MessageOf(ComposeRecord(c.record)), expected) << c.name;
  }
}

// Any record the screens could have made reads back bit for bit.
TEST(ComposeRecord, RoundTripsEverySingle) {
  // The fixed seed gives the same mt19937 sequence on each run, so the random bits behind a
  // failing record can be drawn again.
  std::mt19937 random(15);
  auto any_finite = [&] {
    for (;;) {
      // Any 32 bits are taken as a single, which reaches subnormals, -0.0 and the largest values
      // as well as ordinary ones. Infinities and NaN are drawn again, because the reader refuses
      // them.
      const float x = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
      if (std::isfinite(x)) return x;
    }
  };
  auto between = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  for (int i = 0; i < 3000; ++i) {
    LogRecord r;
    // Three times a 32-bit number reaches to about the year 2378, so times beyond 32-bit seconds
    // are covered. The cast comes before the multiplication, whose product can need more than 32
    // bits.
    r.time = UtcTimeText(static_cast<std::time_t>(random()) * 3);
    r.test.D = between(50.0f, 1000.0f);
    // The factor 99 keeps F clear of the upper bound, where rounding can put a single 100 D just
    // above 100 times D and so outside, as with 333.3 in the refusals above.
    r.test.F = between(r.test.D, 99 * r.test.D);
    r.test.b = any_finite();
    // The remainder is 0 to 8, so zones covers the whole allowed range of 2 to 10.
    r.test.zones = 2 + static_cast<int>(random() % 9);
    for (int z = 0; z < r.test.zones; ++z) {
      float radius = any_finite();
      // -0.0 equals 0 in this comparison and is replaced as well, since the reader refuses both as
      // an empty entry. The scale is treated the same way below, while readings may be zero and
      // stay as drawn.
      if (radius == 0) radius = 1;
      r.test.radii.push_back(radius);
      r.test.readings.push_back(any_finite());
    }
    r.test.Y = any_finite();
    if (r.test.Y == 0) r.test.Y = 1;
    r.version = "1.0.0";
    // Every third record has a note, so both forms of the text, with and without that line, are
    // read back.
    if (i % 3 == 0) r.note = "test " + std::to_string(i);

    const Result<std::string> composed = ComposeRecord(r);
    ASSERT_EQ(MessageOf(composed), "");
    const LogReading back = ReadLog(*composed, kFile);
    ASSERT_TRUE(back.ok()) << MessageOf(back);
    ASSERT_EQ((*back).size(), 1u);
    ExpectSameRecord((*back)[0], r);
  }
}

// A record of a test holds the test as it was given, its time and version.
TEST(RecordOf, HoldsTheTestItsTimeAndVersion) {
  const LogRecord r = RecordOf(ExampleRecord().test, "2026-12-31T10:15:00Z", "1.0.0");
  ExpectSameRecord(r, ExampleRecord());
  EXPECT_EQ(r.time, "2026-12-31T10:15:00Z");
  EXPECT_EQ(r.version, "1.0.0");
  EXPECT_EQ(r.note, "");
}

TEST(UtcTimeText, IsTheTomlOffsetDateTimeInUtc) {
  EXPECT_EQ(UtcTimeText(0), "1970-01-01T00:00:00Z");
  // 2026-12-31 is day 20818 of the epoch.
  EXPECT_EQ(UtcTimeText(20818LL * 86400 + 10LL * 3600 + 15LL * 60), "2026-12-31T10:15:00Z");
}

// A file cut off after any byte of its last record either reads that record
// whole, bit for bit, or is refused as ending in a damaged record; never a
// record with a wrong or missing value.
TEST(ReadLog, AFileCutAnywhereInItsLastTest) {
  LogRecord first = ExampleRecord();
  first.note = "before the last";
  LogRecord last = ExampleRecord();
  last.time = "2027-01-02T08:00:00Z";
  // Values of several digits matter here: a cut inside one leaves a shorter number that still
  // parses, so 203.2 cut after two digits reads as 20. Such a record has to be refused for its
  // missing version and not read, or judged, by the wrong value.
  last.test.D = 203.2f;
  last.test.F = 1219.2f;
  last.test.b = -1.0625f;
  last.test.zones = 5;
  last.test.radii = {38.1f, 58.0f, 74.25f, 87.5f, 101.6f};
  last.test.readings = {0.0f, 0.734f, -1.37f, 2.125f, 3.3125e-3f};
  last.test.Y = 2.5f;
  last.version = "1.2.10";
  // Checked first, so that value() below has a text to return for this record.
  ASSERT_EQ(MessageOf(ComposeRecord(last)), "");
  const std::string head = "# 8 inch f/6\n" + ComposeRecord(first).value() + "\n";
  const std::string tail = ComposeRecord(last).value();
  const std::string text = head + tail;
  const int start = 1 + static_cast<int>(std::count(head.begin(), head.end(), '\n'));
  const std::size_t whole = text.size() - 1;  // the closing quote of the version is there

  // Named at its first line, as the second test, and said to be cut off
  // (or to lack its version, as a test cut off before it does).
  const std::string damaged = std::string(kFile) + ":" + std::to_string(start) + ": test 2 ";
  int refused = 0;
  // Both ends are included: the first length holds nothing of the last test, the final one holds
  // all of it.
  for (std::size_t length = head.size(); length <= text.size(); ++length) {
    const LogReading reading = ReadLog(std::string_view(text).substr(0, length), kFile);
    // These are the only good lengths. At head.size() the first record stands alone; at whole and
    // one byte more both are there, since the last line end is not needed to read the version.
    if (length == head.size() || length >= whole) {
      ASSERT_TRUE(reading.ok()) << length << ": " << MessageOf(reading);
      ASSERT_EQ((*reading).size(), length == head.size() ? 1u : 2u) << length;
      EXPECT_EQ((*reading)[0].note, first.note);
      if ((*reading).size() == 2) {
        EXPECT_EQ((*reading)[1].line, start);
        ExpectSameRecord((*reading)[1], last);
      }
    } else {
      EXPECT_EQ(MessageOf(reading).rfind(damaged, 0), 0u) << length << ": " << MessageOf(reading);
      // Both refusals hold these words, the one for a text that no longer parses and the one for a
      // test that parses but lacks its version.
      EXPECT_NE(MessageOf(reading).find("cut off"), std::string::npos) << length << ": " << MessageOf(reading);
      EXPECT_NE(MessageOf(reading).find("delete it, from line " + std::to_string(start) + " to the end of the file"),
                std::string::npos)
          << length << ": " << MessageOf(reading);
      EXPECT_FALSE(reading.ok());  // a refusal holds no records
      ++refused;
    }
  }
  // Shows that no length was passed over: the refused ones run from head.size() + 1 to whole - 1,
  // which makes whole - head.size() - 1 of them.
  EXPECT_EQ(refused, static_cast<int>(whole - head.size() - 1));
}

}  // namespace
}  // namespace foucault

namespace foucault {
namespace {

// A test taken with a fixed source, an inch dial, a hole and three passes,
// one of them with the mask turned, in a log that names its mirror and
// records the work between two tests.
constexpr const char* kTakenLog = R"(# 8 inch f/6
[[test]]
time = 2026-12-01T20:15:00Z
mirror = "8 inch f/6, Pyrex"
diameter = 8.0
focal_length = 48.0
conic = -1.0
unit = "in"
source = "fixed"
hole = 0.5
zones = 4
radii = [1.6, 2.6, 3.4, 4.0]
readings = [[0.0, 0.07, 0.15, 0.24], [0.0, 0.07, 0.16, 0.25]]
readings_turned = [[0.0, 0.08, 0.15, 0.24]]
scale = 1.0
version = "1.0.0"

[[work]]
time = 2026-12-02T19:00:00Z
minutes = 25
what = "W strokes, 1/3 D"

[[test]]
time = 2026-12-02T20:15:00Z
diameter = 203.2
focal_length = 1219.2
conic = -1.0
zones = 4
radii = [40.6, 66.0, 86.4, 101.6]
readings = [0.0, 0.9, 1.95, 3.1]
scale = 1.0
version = "1.0.0"
)";

TEST(TakenTests, ReadAsTheyWereTakenAndAsTheScreensTakeThem) {
  const LogReading reading = ReadLog(kTakenLog, kFile);
  ASSERT_TRUE(reading.ok()) << MessageOf(reading);
  ASSERT_EQ(reading->size(), 2u);
  const LogRecord& first = (*reading)[0];
  // A record can hold a test twice. Here taking keeps the values as typed, in inches and pass by
  // pass, while test holds them as the screens use them, in millimetres: 8 inches is 203.2.
  ASSERT_TRUE(first.taking.has_value());
  EXPECT_EQ(first.taking->unit, LengthUnit::kInch);
  EXPECT_EQ(first.taking->source, TesterSource::kFixed);
  EXPECT_EQ(first.taking->hole, 0.5f);
  EXPECT_EQ(first.taking->passes.size(), 2u);
  EXPECT_EQ(first.taking->turned.size(), 1u);
  EXPECT_EQ(first.taking->passes[1][3], 0.25f);
  // The screens' test: in mm, from the taking.
  const Result<TestInput> screens = ScreensTest(*first.taking);
  ASSERT_TRUE(screens.ok());
  EXPECT_EQ(first.test.D, 203.2f);
  // Compared with what ScreensTest makes of the same taking, so this shows that the reader agrees
  // with that function, not which readings come out of several passes.
  EXPECT_EQ(first.test.readings, screens->readings);
  EXPECT_EQ(HoleOf(first), Millimetres(0.5f, LengthUnit::kInch));
  EXPECT_EQ(first.mirror, "8 inch f/6, Pyrex");
  EXPECT_TRUE(first.names_mirror);
  // The second test inherits the mirror's name and holds the work before it.
  const LogRecord& second = (*reading)[1];
  // The second test gives one plain list of readings and no unit, source or hole, so it has
  // nothing to keep in a taking.
  EXPECT_FALSE(second.taking.has_value());
  EXPECT_EQ(second.mirror, "8 inch f/6, Pyrex");
  // The flag tells a name written in the test itself from one carried over from an earlier test,
  // where mirror is filled in all the same.
  EXPECT_FALSE(second.names_mirror);
  ASSERT_EQ(second.work_before.size(), 1u);
  EXPECT_EQ(second.work_before[0].what, "W strokes, 1/3 D");
  EXPECT_EQ(second.work_before[0].minutes, 25.0f);
  EXPECT_EQ(second.work_before[0].time, "2026-12-02T19:00:00Z");
  // Written again, each reads back as itself.
  for (const LogRecord& r : *reading) {
    const Result<std::string> again = ComposeRecord(r);
    ASSERT_TRUE(again.ok()) << again.message();
    const LogReading back = ReadLog(*again, kFile);
    ASSERT_TRUE(back.ok()) << MessageOf(back) << "\n" << *again;
    // The texts are compared here, not the records: composing what was read back must give the
    // same characters again.
    EXPECT_EQ(ComposeRecord(back->front()).value(), *again);
  }
}

// The work after the last test belongs to no record: the log's contents
// hold it, and a log of work alone holds nothing else.
TEST(TakenTests, WorkAfterTheLastTestIsTheLogs) {
  // The leading line end leaves a blank line after the last test, and the same text can also stand
  // alone as a log below.
  const std::string after = "\n[[work]]\ntime = 2026-12-03T19:00:00Z\nminutes = 40\nwhat = \"parabolizing\"\n";
  const Result<LogContents> contents = ReadLogContents(std::string(kTakenLog) + after, kFile);
  ASSERT_TRUE(contents.ok()) << contents.message();
  ASSERT_EQ(contents->records.size(), 2u);
  // The work between the two tests stays with the second test and is not counted again among the
  // work after it.
  EXPECT_EQ(contents->records[1].work_before.size(), 1u);
  ASSERT_EQ(contents->work_after.size(), 1u);
  EXPECT_EQ(contents->work_after[0].what, "parabolizing");
  EXPECT_EQ(contents->work_after[0].minutes, 40.0f);
  const Result<LogContents> without = ReadLogContents(kTakenLog, kFile);
  ASSERT_TRUE(without.ok());
  EXPECT_TRUE(without->work_after.empty());
  // No [[test]] table is needed where there is work: this reads as a log without records and is
  // not refused.
  const Result<LogContents> alone = ReadLogContents(after, kFile);
  ASSERT_TRUE(alone.ok()) << alone.message();
  EXPECT_TRUE(alone->records.empty());
  EXPECT_EQ(alone->work_after.size(), 1u);
}

// Every new key is checked as the others are, with its line.
TEST(TakenTests, BadValuesAreRefusedWithTheirLine) {
  struct Case {
    const char* name;
    std::string from, to;  // a line of kTakenLog, and what the user wrote instead
    std::string message;
  };
  const Case cases[] = {
      {"UnitUnknown", "unit = \"in\"", "unit = \"cm\"", "mirror.foucault:8: unit must be \"mm\" or \"in\""},
      {"SourceUnknown", "source = \"fixed\"", "source = \"static\"",
       "mirror.foucault:9: source must be \"moving\" or \"fixed\""},
      {"HoleNegative", "hole = 0.5", "hole = -0.5",
       "mirror.foucault:10: hole -0.5 in (-12.7 mm) is not inside zone 1, from 0 to its outer radius 1.6 in"},
      {"HoleBeyondZone1", "hole = 0.5", "hole = 1.6",
       "mirror.foucault:10: hole 1.6 in (40.64 mm) is not inside zone 1"},
      {"PassTooShort", "readings = [[0.0, 0.07, 0.15, 0.24], [0.0, 0.07, 0.16, 0.25]]",
       "readings = [[0.0, 0.07, 0.15, 0.24], [0.0, 0.07, 0.16]]",
       "mirror.foucault:13: pass 2 of readings has 3 values for 4 zones"},
      {"TurnedNotNumbers", "readings_turned = [[0.0, 0.08, 0.15, 0.24]]",
       "readings_turned = [[0.0, \"x\", 0.15, 0.24]]",
       "mirror.foucault:14: value 2 of pass 1 of readings_turned must be a number"},
      {"DiameterInInchesTooSmall", "diameter = 8.0", "diameter = 1.5",
       "mirror.foucault:5: diameter 1.5 in (38.1 mm) is outside 50 to 1000 mm"},
      {"WorkWithoutWhat", "what = \"W strokes, 1/3 D\"", "", "mirror.foucault:18: work entry 1 has no `what`"},
      {"WorkMinutesNegative", "minutes = 25", "minutes = -5", "mirror.foucault:20: minutes must be a number from 0 up"},
      {"MirrorNotText", "mirror = \"8 inch f/6, Pyrex\"", "mirror = 8",
       "mirror.foucault:4: mirror must be a text in quotes"},
  };
  for (const Case& c : cases) {
    std::string text = kTakenLog;
    // find gives the first match, so a line to be changed must not occur earlier in the log, even
    // as part of another line.
    const std::size_t at = text.find(c.from);
    // A case whose line is not in kTakenLog stops here; replace would throw on npos.
    ASSERT_NE(at, std::string::npos) << c.name;
    text.replace(at, c.from.size(), c.to);
    const LogReading reading = ReadLog(text, kFile);
    // Only the beginning is compared, so a case may leave off the end of its message, as
    // HoleBeyondZone1 does. A text that was accepted has an empty message and fails as well.
    EXPECT_EQ(MessageOf(reading).substr(0, c.message.size()), c.message) << c.name << ": " << MessageOf(reading);
  }
}

}  // namespace
}  // namespace foucault

namespace foucault {
namespace {

// A message about a log, without the log's name, for a caller that names it
// itself; a message about anything else stays whole.
TEST(LogMessages, LoseTheirNameOnlyWhereTheyBeginWithIt) {
  const struct {
    std::string name;
    std::string message;
    std::string without;
  } cases[] = {
      {"mirror.foucault", LogMessage("mirror.foucault", 12, "test 3 has no `scale`"), "line 12: test 3 has no `scale`"},
      {"mirror.foucault", LogMessage("mirror.foucault", 0, "cannot be read: gone"), "cannot be read: gone"},
      {"mirror.foucault", LogMessage("other.foucault", 4, "bad"), "other.foucault:4: bad"},
      {"mirror.foucault", LogMessage("mirror.foucault.old", 4, "bad"), "mirror.foucault.old:4: bad"},
      {"odd\nname", LogMessage("odd\nname", 2, "bad"), "line 2: bad"},
  };
  for (const auto& c : cases) EXPECT_EQ(LogMessageWithoutName(c.name, c.message), c.without) << c.message;
}

}  // namespace
}  // namespace foucault
