/*
 * Exercises the layer between the page's JSON requests and the log file, with no server in
 * between. ReadOneTest and ReadOneWork take the text of a single entry and refuse anything else;
 * SheetLog sends the log as it is on disk and appends entries to it. Each append names the log by
 * an identifier, the SHA-256 of the text the page last read, and gets the new one back, so a page
 * working from an old copy is refused with 409. A test that is good but that the log cannot take
 * is held in a file beside it and goes in with the next one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "files.hpp"
#include "log/log_file.hpp"
#include "log/reader.hpp"
#include "result_text.hpp"
#include "sheet_server/sheet_log.hpp"
#include "sheet_support.hpp"
#include "temp_folder.hpp"

namespace foucault {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::ReadFile;
using testing::SheetRecord;
using testing::WorkText;
using testing::WriteFile;

TEST(LogId, IsTheSha256OfTheBytes) {
  // FIPS 180-2's examples.
  EXPECT_EQ(LogId(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(LogId("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// Shared by the refusal suites of tests and of work entries; name also becomes the name of the
// generated test, so it must be unique within a suite and hold only letters, digits and
// underscores.
struct EntryCase {
  std::string name;
  std::string text;
  std::string line;  // the refusal; empty: the reader's own line for the text
};

// googletest finds this by the type's namespace and prints the name instead of the bytes of the
// struct when a case fails.
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class OneTest : public ::testing::TestWithParam<EntryCase> {};

// The refusal must be marked as the sender's fault, and its wording must match what the log reader
// says of the same text under the name "the record". Only the cases the log reader has no
// objection to, or words differently, spell out their line.
TEST_P(OneTest, AnythingButOneTestIsRefusedWithTheReadersLine) {
  const EntryCase& c = GetParam();
  const Result<LogRecord> read = ReadOneTest(c.text);
  ASSERT_FALSE(read.ok());
  EXPECT_TRUE(read.error().bad_request());
  const LogReading reader = ReadLog(c.text, "the record");
  EXPECT_EQ(read.message(), c.line.empty() ? reader.message() : c.line);
}

// A complete, valid record that the cases below cut, double or alter. The number given to
// SheetRecord comes back as the last reading, which is how later tests tell one record from
// another.
const std::string kTest = RecordText(SheetRecord(3.1f));

// A [[work]] table is refused on either side of the test, although a whole log may hold one there.
// Work without any test is reported as a missing test, not as a stray work table.
INSTANTIATE_TEST_SUITE_P(
    Refusals, OneTest,
    ::testing::Values(EntryCase{"Empty", "", "the record: holds no [[test]] table"},
                      EntryCase{"CommentsAlone", "# a comment\n\n", "the record: holds no [[test]] table"},
                      EntryCase{"TwoTests", kTest + "\n" + kTest,
                                "the record: holds 2 tests: the sheet sends one at a time"},
                      EntryCase{"WorkAfterTheTest", kTest + "\n" + WorkText("polished"),
                                "the record: must be one [[test]] table alone, without a [[work]] table"},
                      EntryCase{"WorkBeforeTheTest", WorkText("polished") + "\n" + kTest,
                                "the record: must be one [[test]] table alone, without a [[work]] table"},
                      EntryCase{"WorkAlone", WorkText("polished"), "the record: holds no [[test]] table"},
                      EntryCase{"CutOff", kTest.substr(0, kTest.find("version")), ""},
                      EntryCase{"DiameterTheScreensRefuse",
                                [] {
                                  // Turns the first "200.0" into "20.0", which the reader refuses.
                                  // If the record's text no longer held "200.0", find would give
                                  // npos and replace would throw, so a changed SheetRecord shows
                                  // up at once.
                                  std::string t = kTest;
                                  return t.replace(t.find("200.0"), 5, "20.0");
                                }(),
                                ""},
                      EntryCase{"NotToml", "[[test]]\ndiameter = = 2\n", ""},
                      EntryCase{"NotALog", "title = \"mirror\"\n", ""}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return info.param.name; });

// The parameterised tests run under "Refusals/OneTest", so this plain test can share the short
// name without a clash.
TEST(OneTest, TheTestIsReadWithItsNoteAndMirror) {
  LogRecord named = SheetRecord(3.2f);
  named.note = "after 20 min of W strokes";
  named.mirror = "8 inch f/6";
  named.names_mirror = true;
  const Result<LogRecord> read = ReadOneTest(RecordText(named));
  ASSERT_TRUE(read.ok()) << read.message();
  EXPECT_EQ(read->note, named.note);
  EXPECT_EQ(read->mirror, "8 inch f/6");
  EXPECT_TRUE(read->names_mirror);
  EXPECT_EQ(read->test.readings, named.test.readings);
}

class OneWork : public ::testing::TestWithParam<EntryCase> {};

// The same rule as for tests, with the reader now naming its text "the work entry".
TEST_P(OneWork, AnythingButOneWorkEntryIsRefusedWithTheReadersLine) {
  const EntryCase& c = GetParam();
  const Result<WorkEntry> read = ReadOneWork(c.text);
  ASSERT_FALSE(read.ok());
  EXPECT_TRUE(read.error().bad_request());
  EXPECT_EQ(read.message(), c.line.empty() ? ReadLog(c.text, "the work entry").message() : c.line);
}

// Work and a test together are refused in either role: here the test is the stray table, in the
// suite above the work is. The last three cases are left to the reader's own line: a missing
// value, one of the wrong type, and a key outside the table.
INSTANTIATE_TEST_SUITE_P(
    Refusals, OneWork,
    ::testing::Values(
        EntryCase{"Empty", "", "the work entry: holds no [[work]] table"},
        EntryCase{"TwoEntries", WorkText("a") + WorkText("b"),
                  "the work entry: holds 2 [[work]] tables: the sheet sends one at a time"},
        EntryCase{"ATest", kTest, "the work entry: holds a [[test]] table: a work entry is one [[work]] table alone"},
        EntryCase{"ATestAfterIt", WorkText("a") + "\n" + kTest,
                  "the work entry: holds a [[test]] table: a work entry is one [[work]] table alone"},
        EntryCase{"NoMinutes", "[[work]]\ntime = 2026-12-31T11:00:00Z\nwhat = \"a\"\n", ""},
        EntryCase{"MinutesNotANumber", "[[work]]\ntime = 2026-12-31T11:00:00Z\nminutes = \"x\"\nwhat = \"a\"\n", ""},
        EntryCase{"OtherKeysBeside", "mirror = 1\n" + WorkText("a"), ""}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return info.param.name; });

// The C++ literal puts \"long\" into the TOML text, where the backslash escapes the quote; the
// value read back must have plain quotes and no backslashes.
TEST(OneWork, TheEntryIsReadWithItsValues) {
  const Result<WorkEntry> read = ReadOneWork(WorkText("W strokes, \\\"long\\\"", 25));
  ASSERT_TRUE(read.ok()) << read.message();
  EXPECT_EQ(read->time, "2026-12-31T11:00:00Z");
  EXPECT_EQ(read->minutes, 25.0f);
  EXPECT_EQ(read->what, "W strokes, \"long\"");
}

// Opening the log leaves it empty and readable, so the first append of each test below names it by
// LogId("").
class SheetLogTest : public ::testing::Test {
 protected:
  SheetLogTest() {
    Result<OpenedLog> opened = OpenLog(Path());
    EXPECT_TRUE(opened.ok());
    log_ = std::make_unique<SheetLog>(std::move(opened->file));
  }
  [[nodiscard]] std::string Path() const { return folder_.Path("mirror.foucault"); }
  [[nodiscard]] json Read() const {
    const SheetAnswer answer = log_->Read();
    EXPECT_EQ(answer.status, 200);
    return json::parse(answer.json);
  }
  // Built by the JSON library, so that the quotes and line breaks of the TOML text are escaped.
  // key is "record" or "work".
  static std::string Body(const std::string& id, const std::string& key, const std::string& text) {
    return json{{"id", id}, {key, text}}.dump();
  }

  testing::TempFolder folder_;
  std::unique_ptr<SheetLog> log_;
};

TEST_F(SheetLogTest, TheLogIsSentAsItIsOnDisk) {
  json read = Read();
  // Compared as a whole object, which also proves that a log in order comes without an "error"
  // key.
  EXPECT_EQ(read, (json{{"name", "mirror.foucault"}, {"text", ""}, {"id", LogId("")}}));
  // Edited by hand meanwhile, into something that does not read: sent all
  // the same, with the reader's line.
  const std::string edited = kTest + "\n[[test]]\ndiameter = 200.0\n";
  // Written behind the back of the SheetLog: Read must go to the disk each time and not answer
  // from what it saw when the log was opened.
  WriteFile(Path(), edited);
  read = Read();
  EXPECT_EQ(read["text"], edited);
  EXPECT_EQ(read["id"], LogId(edited));
  // The line is that of ReadLogToAppend, since what matters to the page is whether the next test
  // can go in.
  EXPECT_EQ(read["error"], ReadLogToAppend(edited, Path()).message());
  fs::remove(Path());
  read = Read();
  EXPECT_EQ(read["text"], "");
  // A log that is gone still answers 200 with an empty text; only "error" tells it from an empty
  // log.
  EXPECT_EQ(read["error"], Path() + ": cannot be read: No such file or directory");
}

TEST_F(SheetLogTest, AGoodRecordIsKeptAndTheNewIdentifierIsTheFilesOwn) {
  const SheetAnswer answer = log_->Append(Body(LogId(""), "record", kTest));
  ASSERT_EQ(answer.status, 200) << answer.json;
  const json kept = json::parse(answer.json);
  EXPECT_EQ(kept["number"], 1);
  EXPECT_EQ(kept["line"], "test 1 kept in mirror.foucault");
  // Hashed from the bytes now on disk, not from the request, so it holds whatever the append wrote
  // around the record.
  EXPECT_EQ(kept["id"], LogId(ReadFile(Path())));
  const LogReading back = ReadLogFile(Path());
  ASSERT_TRUE(back.ok()) << back.message();
  ASSERT_EQ(back->size(), 1u);
  EXPECT_EQ(back->front().test.readings, SheetRecord(3.1f).test.readings);

  // The identifier it gave is the one the next append goes with.
  const SheetAnswer second = log_->Append(Body(kept["id"], "record", RecordText(SheetRecord(3.2f))));
  ASSERT_EQ(second.status, 200) << second.json;
  EXPECT_EQ(json::parse(second.json)["line"], "test 2 kept in mirror.foucault");
  EXPECT_EQ(json::parse(second.json)["id"], LogId(ReadFile(Path())));
}

// The first append changes the file, so LogId("") no longer names it. Both kinds of entry must be
// refused before anything is written.
TEST_F(SheetLogTest, AStaleIdentifierIsRefusedAndTheLogIsLeftAlone) {
  ASSERT_EQ(log_->Append(Body(LogId(""), "record", kTest)).status, 200);
  const std::string before = ReadFile(Path());
  // The page read the empty log; the window kept a test since.
  for (const char* key : {"record", "work"}) {
    const SheetAnswer answer = log_->Append(Body(LogId(""), key, key == std::string("record") ? kTest : WorkText("a")));
    EXPECT_EQ(answer.status, 409) << key;
    EXPECT_EQ(json::parse(answer.json), (json{{"error", "the log has changed since the page read it"}}));
  }
  EXPECT_EQ(ReadFile(Path()), before);
  // A stale request is not held either: were it held, the page's second try would put the same
  // test in twice.
  EXPECT_TRUE(log_->Held().empty());
  EXPECT_FALSE(fs::exists(Path() + ".unsaved"));
}

TEST_F(SheetLogTest, ABadRequestIsRefusedWithItsLineAndNothingWritten) {
  struct Case {
    std::string body;
    int status;
    std::string error;
  };
  // The right identifier for the empty log, so that the cases using it fail for their own reason
  // and not as stale.
  const std::string id = LogId("");
  std::string bad_diameter = kTest;
  bad_diameter.replace(bad_diameter.find("200.0"), 5, "20.0");
  for (const Case& c : {
           // The cases follow the order in which a request can go wrong: not an object, no usable
           // "id", not exactly one entry, an entry that is not a text, and a text that the readers
           // refuse. The last body is one byte over the limit and all spaces; as JSON it would get
           // 400, so 413 shows that the size is looked at first.
           Case{"{", 400, "the request is not a JSON object"},
           Case{"[1, 2]", 400, "the request is not a JSON object"},
           Case{json{{"record", kTest}}.dump(), 400, "the request names no log by its \"id\""},
           Case{json{{"id", 7}, {"record", kTest}}.dump(), 400, "the request names no log by its \"id\""},
           Case{json{{"id", id}}.dump(), 400, "the request holds neither a \"record\" nor a \"work\", or both"},
           Case{json{{"id", id}, {"record", kTest}, {"work", WorkText("a")}}.dump(), 400,
                "the request holds neither a \"record\" nor a \"work\", or both"},
           Case{json{{"id", id}, {"record", 3}}.dump(), 400, "the record or the work entry is not a text"},
           Case{Body(id, "record", bad_diameter), 400, ReadLog(bad_diameter, "the record").message()},
           Case{Body(id, "record", kTest + kTest), 400, "the record: holds 2 tests: the sheet sends one at a time"},
           Case{Body(id, "work", "[[work]]\nminutes = 3\n"), 400,
                ReadLog("[[work]]\nminutes = 3\n", "the work entry").message()},
           Case{std::string(kMostAppendBytes + 1, ' '), 413, "the request is larger than a test can be"},
       }) {
    const SheetAnswer answer = log_->Append(c.body);
    EXPECT_EQ(answer.status, c.status) << c.body;
    EXPECT_EQ(json::parse(answer.json)["error"], c.error) << c.body;
  }
  // No refusal may touch the log or leave a held file, since none of these entries was fit to be
  // kept.
  EXPECT_EQ(ReadFile(Path()), "");
  EXPECT_FALSE(fs::exists(Path() + ".unsaved"));
}

TEST_F(SheetLogTest, ATestTheLogCannotTakeIsHeldBesideItAndGoesInWithTheNext) {
  // Half-edited by hand; the page read it so (the identifier is right).
  const std::string half = kTest + "\n[[test]]\ndiameter = 200.0\n";
  WriteFile(Path(), half);
  // The identifier matches, so this is no 409, and the record itself is good, so no 400. It is the
  // log's unfinished last table that stops the append, hence 500 and a test that has to be saved
  // elsewhere.
  const SheetAnswer refused = log_->Append(Body(LogId(half), "record", RecordText(SheetRecord(3.3f))));
  ASSERT_EQ(refused.status, 500) << refused.json;
  const std::string error = json::parse(refused.json)["error"];
  EXPECT_EQ(error.rfind(Path() + ": the test was not logged: ", 0), 0u) << error;
  EXPECT_NE(error.find("it is held in " + Path() + ".unsaved"), std::string::npos) << error;
  // The half-edited log must stay as the user left it.
  EXPECT_EQ(ReadFile(Path()), half);
  EXPECT_EQ(log_->Held(), std::vector<std::string>{Path() + ".unsaved"});
  EXPECT_EQ(ReadFile(Path() + ".unsaved"), RecordText(SheetRecord(3.3f)));

  // Mended; the next test takes the held one in with it.
  WriteFile(Path(), kTest);
  // The mended log holds test 1; the held test goes in first as test 2 and this one becomes test
  // 3, so the order in which they were made (3.3, then 3.4) is kept. Only then is the held file
  // removed.
  const SheetAnswer kept = log_->Append(Body(LogId(kTest), "record", RecordText(SheetRecord(3.4f))));
  ASSERT_EQ(kept.status, 200) << kept.json;
  EXPECT_EQ(json::parse(kept.json)["line"],
            "test 3 kept in mirror.foucault, after the test held in " + Path() + ".unsaved");
  EXPECT_EQ(json::parse(kept.json)["id"], LogId(ReadFile(Path())));
  const LogReading back = ReadLogFile(Path());
  ASSERT_TRUE(back.ok()) << back.message();
  ASSERT_EQ(back->size(), 3u);
  EXPECT_EQ((*back)[1].test.readings.back(), 3.3f);
  EXPECT_EQ((*back)[2].test.readings.back(), 3.4f);
  EXPECT_FALSE(fs::exists(Path() + ".unsaved"));
  EXPECT_TRUE(log_->Held().empty());
}

TEST_F(SheetLogTest, AWorkEntryIsKeptBeforeTheNextTest) {
  ASSERT_EQ(log_->Append(Body(LogId(""), "record", kTest)).status, 200);
  const SheetAnswer work = log_->Append(Body(LogId(ReadFile(Path())), "work", WorkText("W strokes", 25)));
  ASSERT_EQ(work.status, 200) << work.json;
  // Work entries are counted apart from tests: this is number 1 although the log already holds a
  // test.
  EXPECT_EQ(json::parse(work.json)["line"], "work entry 1 kept in mirror.foucault");
  EXPECT_EQ(json::parse(work.json)["number"], 1);
  EXPECT_EQ(json::parse(work.json)["id"], LogId(ReadFile(Path())));
  ASSERT_EQ(log_->Append(Body(LogId(ReadFile(Path())), "record", RecordText(SheetRecord(3.0f)))).status, 200);
  // Reading back gives two records and not three: the work entry has no place of its own but
  // belongs to the test that follows it, in work_before.
  const LogReading back = ReadLogFile(Path());
  ASSERT_TRUE(back.ok()) << back.message();
  ASSERT_EQ(back->size(), 2u);
  ASSERT_EQ((*back)[1].work_before.size(), 1u);
  EXPECT_EQ((*back)[1].work_before.front().what, "W strokes");
  EXPECT_EQ((*back)[1].work_before.front().minutes, 25.0f);
}

}  // namespace
}  // namespace foucault
