/*
 * Runs the sheet's server on a loopback address and sends it requests written out byte by byte, so
 * that malformed hosts, paths and bodies arrive just as they are given. A request has to pass the
 * check of its Host and of the token, which comes in the query at first and in a cookie
 * afterwards; only then does it reach the site's files or the log. Refused requests must leave the
 * log file as it was. The last test adds to one log from two pages and a separate LogFile at once,
 * relying on the 409 answer to make a page read again.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "files.hpp"
#include "log/log_file.hpp"
#include "sheet_support.hpp"
#include "temp_folder.hpp"

namespace foucault {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::RawAnswer;
using testing::ReadFile;
using testing::ServedSheet;
using testing::SheetRecord;
using testing::WriteFile;

// Serves a small site with a log, and plants files that must not be served: one beside the site, a
// hidden one inside it, and a link inside it that leads out. Their text holds the word "secret",
// which is searched for in the answers.
class SheetServerTest : public ::testing::Test {
 protected:
  SheetServerTest() : site_(testing::MakeSite(folder_.Dir())) {
    WriteFile(folder_.Dir() / "secret.js", "the user's own secret\n");
    WriteFile(site_ / ".hidden.js", "the user's own secret\n");
    fs::create_symlink(folder_.Dir() / "secret.js", site_ / "out.js");
    Result<OpenedLog> opened = OpenLog(LogPath());
    EXPECT_TRUE(opened.ok());
    log_ = std::make_unique<SheetLog>(std::move(opened->file));
    served_ = std::make_unique<ServedSheet>(site_, log_.get());
  }
  [[nodiscard]] std::string LogPath() const { return folder_.Path("mirror.foucault"); }
  // Sends a record with the cookie, the way the page does. The answer's status is left to the
  // caller, as some tests expect a refusal.
  [[nodiscard]] RawAnswer Append(const std::string& id, const std::string& record) const {
    return served_->Send(served_->Request("POST", "/api/append", json{{"id", id}, {"record", record}}.dump()));
  }

  testing::TempFolder folder_;
  fs::path site_;
  // The server works with a bare pointer to this log. Members are destroyed in reverse order, so
  // the server, declared after it, is gone before the log is.
  std::unique_ptr<SheetLog> log_;
  std::unique_ptr<ServedSheet> served_;
};

// A request of the page's without its cookie.
std::string Bare(const ServedSheet& s, const std::string& method, const std::string& target,
                 const std::string& headers = "") {
  // Each header passed in must end with its own line break. A POST carries the two bytes {} to
  // match its Content-Length, so that it is a complete request and is refused for the missing
  // token alone.
  return method + " " + target + " HTTP/1.1\r\nHost: " + s.Host() + "\r\nConnection: close\r\n" + headers +
         (method == "POST" ? "Content-Length: 2\r\n\r\n{}" : "\r\n");
}

TEST_F(SheetServerTest, WithoutTheTokenEveryRequestIsForbidden) {
  const ServedSheet& s = *served_;
  // The right cookie name with a wrong value of the right length.
  const std::string wrong = "foucault_sheet_" + std::to_string(s.port()) + "=" + std::string(32, '0');
  // Among these are a file that does not exist, which must give 403 and not 404, so that nobody
  // without the token learns which files there are, and a token one digit short.
  for (const std::string& request : {
           Bare(s, "GET", "/"),
           Bare(s, "GET", "/sheet.js"),
           Bare(s, "GET", "/api/log"),
           Bare(s, "POST", "/api/append"),
           Bare(s, "GET", "/missing.js"),
           Bare(s, "GET", "/?token=" + std::string(32, '0')),
           Bare(s, "GET", "/?token=" + s.token().substr(0, 31)),
           Bare(s, "GET", "/?token="),
           Bare(s, "GET", "/api/log", "Cookie: " + wrong + "\r\n"),
           // Another sheet's cookie, of another port, is not this one's.
           Bare(s, "GET", "/api/log", "Cookie: foucault_sheet_1=" + s.token() + "\r\n"),
       }) {
    const RawAnswer answer = s.Send(request);
    EXPECT_EQ(answer.status, 403) << request;
    // The doctype would give away the page and "export" the script: a refusal must not carry
    // either of them along with its 403.
    EXPECT_EQ(answer.body.find("<!doctype"), std::string::npos) << request;
    EXPECT_EQ(answer.body.find("export"), std::string::npos) << request;
  }
  EXPECT_EQ(ReadFile(LogPath()), "");

  // The body of a request refused is never read as a request of its own.
  const std::string inner = s.Request("GET", "/sheet.js");
  // The body is itself a complete request that would be let in. If the server left it unread on
  // the connection, it would take it for the next request, and a second status line would turn up
  // after the first answer.
  const RawAnswer refused = s.Send("POST /api/append HTTP/1.1\r\nHost: " + s.Host() +
                                   "\r\nContent-Length: " + std::to_string(inner.size()) + "\r\n\r\n" + inner);
  EXPECT_EQ(refused.status, 403);
  EXPECT_EQ(refused.body.find("HTTP/1.1"), std::string::npos) << refused.body;
}

TEST_F(SheetServerTest, TheTokenInTheQueryThenTheCookieAloneLetsIn) {
  const ServedSheet& s = *served_;
  const RawAnswer first = s.Send(Bare(s, "GET", "/?token=" + s.token()));
  ASSERT_EQ(first.status, 200) << first.head;
  EXPECT_EQ(first.body, "<!doctype html><title>sheet</title>\n");
  // The port is part of the cookie's name because browsers keep cookies by host and not by port;
  // two sheets on one machine would otherwise overwrite each other's. HttpOnly hides it from
  // scripts, and SameSite=Strict keeps it off requests that come from other sites.
  const std::string set = "Set-Cookie: foucault_sheet_" + std::to_string(s.port()) + "=" + s.token() +
                          "; HttpOnly; SameSite=Strict; Path=/";
  EXPECT_NE(first.head.find(set), std::string::npos) << first.head;
  EXPECT_NE(first.head.find("Content-Type: text/html; charset=utf-8"), std::string::npos) << first.head;
  EXPECT_NE(first.head.find("Cache-Control: no-cache"), std::string::npos) << first.head;

  // The cookie as the browser sends it back, among others.
  const std::string cookie = "Cookie: theme=dark; " + s.Cookie() + "\r\n";
  const RawAnswer log = s.Send(Bare(s, "GET", "/api/log", cookie));
  ASSERT_EQ(log.status, 200) << log.head;
  EXPECT_EQ(json::parse(log.body)["name"], "mirror.foucault");
  const RawAnswer script = s.Send(Bare(s, "GET", "/sheet.js", cookie));
  ASSERT_EQ(script.status, 200);
  EXPECT_EQ(script.body, "export const sheet = 1;\n");
  EXPECT_NE(script.head.find("Content-Type: text/javascript; charset=utf-8"), std::string::npos) << script.head;
  // The cookie is set when the token comes in the query, not again on requests that already bring
  // it.
  EXPECT_EQ(script.head.find("Set-Cookie"), std::string::npos) << script.head;
}

TEST_F(SheetServerTest, AHostOtherThanTheAddressServedIsForbidden) {
  const ServedSheet& s = *served_;
  const std::string port = std::to_string(s.port());
  // Each request has the right token, so only the Host can be the reason for the 403. The list
  // covers another name, the right address with no port or another port, a name that merely begins
  // with the right text, two Host lines and none at all. Even localhost is refused, as the match
  // is on the text of the address.
  for (const std::string& host : std::vector<std::string>{
           "Host: evil.example\r\n", "Host: evil.example:" + port + "\r\n", "Host: localhost:" + port + "\r\n",
           "Host: 127.0.0.1\r\n", "Host: 127.0.0.1:1\r\n", "Host: 127.0.0.1:" + port + ".evil.example\r\n",
           "Host: 127.0.0.1:" + port + "\r\nHost: evil.example\r\n", std::string()}) {
    const std::string request = "GET /?token=" + s.token() + " HTTP/1.1\r\n" + host + "Connection: close\r\n\r\n";
    const RawAnswer answer = s.Send(request);
    EXPECT_EQ(answer.status, 403) << host;
    // A refused Host must not be handed the cookie either, or the token would get out by that way.
    EXPECT_EQ(answer.head.find("Set-Cookie"), std::string::npos) << host;
  }
}

TEST_F(SheetServerTest, OnAnotherAddressItsOwnHostIsTheOneTaken) {
  // The way --lan serves, on an address of the loopback's range.
  const ServedSheet other(site_, log_.get(), "127.0.0.2");
  // The server has its own port and token, although it shares the site and the log with the
  // fixture's.
  const std::string target = "/?token=" + other.token();
  const std::string port = std::to_string(other.port());
  EXPECT_EQ(
      other.Send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.2:" + port + "\r\nConnection: close\r\n\r\n").status,
      200);
  // The same request but for the Host: the loopback's usual address is not let in just because it
  // is local.
  EXPECT_EQ(
      other.Send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\nConnection: close\r\n\r\n").status,
      403);
  // Bound to that address alone.
  EXPECT_EQ(testing::SendRaw(other.port(), "GET / HTTP/1.1\r\n\r\n", "127.0.0.1").status, 0);
}

TEST_F(SheetServerTest, NothingOutsideItsFilesIsServed) {
  const ServedSheet& s = *served_;
  // Plain and percent-encoded forms of the same tricks: %2e is a dot, %2f a slash, %00 a NUL byte
  // that could cut a name short. Encoded forms matter because a check made before decoding would
  // miss them.
  for (const std::string& target : std::vector<std::string>{
           "/../secret.js",
           "/../../../../etc/passwd",
           "/%2e%2e/secret.js",
           "/%2E%2E/%2e%2e/etc/passwd",
           "/..%2fsecret.js",
           "/%2e%2e%2f%2e%2e%2fetc%2fpasswd",
           "/%2Fetc%2Fpasswd",
           "//etc/passwd",
           "/etc/passwd",
           "/%2fproc%2fself%2fenviron.json",
           "/out.js",
           "/.hidden.js",
           "/%2ehidden.js",
           "/sheet.js%00.html",
           "/api/../../secret.js",
           "/pictures/%2e%2e/%2e%2e/secret.js",
           "http://127.0.0.1:" + std::to_string(s.port()) + "/../secret.js",
       }) {
    // Request carries the cookie, so these get past the token and the 404 is the file lookup's own
    // answer.
    const RawAnswer answer = s.Send(s.Request("GET", target));
    EXPECT_EQ(answer.status, 404) << target;
    EXPECT_EQ(answer.body.find("secret"), std::string::npos) << target;
    EXPECT_EQ(answer.body.find("root:"), std::string::npos) << target;
  }
  // What the page is made of still is.
  EXPECT_EQ(s.Send(s.Request("GET", "/pictures/mask.svg")).status, 200);
  // %6d is "m", so this is mask.svg again: encoded names are decoded and served, not refused
  // outright.
  EXPECT_EQ(s.Send(s.Request("GET", "/pictures/%6dask.svg")).status, 200);
}

TEST_F(SheetServerTest, ABodyOverTheLimitIs413HoweverItIsSent) {
  const ServedSheet& s = *served_;
  // The record alone is one byte over the limit, and the JSON around it adds a little more.
  const std::string big = json{{"id", LogId("")}, {"record", std::string(kMostAppendBytes, ' ') + "x"}}.dump();
  const RawAnswer whole = s.Send(s.Request("POST", "/api/append", big));
  EXPECT_EQ(whole.status, 413);

  // In chunks, with no length given: counted as it arrives.
  std::string chunked = s.Request("POST", "/api/append", "", "Transfer-Encoding: chunked\r\n");
  // 19 is the length of "Content-Length: 0" with its line break. The header has to go, since a
  // request should not give both a length and chunked encoding.
  chunked.erase(chunked.find("Content-Length: 0\r\n"), 19);
  // Each chunk is its size in hex, a line break, the bytes and another line break: a full piece of
  // 4096 bytes is announced as "1000". The last piece may be shorter, which is why the size is
  // taken from the piece.
  for (std::size_t at = 0; at < big.size(); at += 4096) {
    const std::string piece = big.substr(at, 4096);
    char size[16];
    std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
    chunked += size + piece + "\r\n";
  }
  // A chunk of size zero ends the body.
  chunked += "0\r\n\r\n";
  const RawAnswer in_chunks = s.Send(chunked);
  EXPECT_EQ(in_chunks.status, 413) << in_chunks.head;
  EXPECT_EQ(ReadFile(LogPath()), "");

  // A body in chunks within the limit is read whole.
  const std::string small = json{{"id", LogId("")}, {"record", RecordText(SheetRecord(3.1f))}}.dump();
  std::string good = s.Request("POST", "/api/append", "", "Transfer-Encoding: chunked\r\n");
  good.erase(good.find("Content-Length: 0\r\n"), 19);
  char size[16];
  std::snprintf(size, sizeof size, "%zx\r\n", small.size());
  good += size + small + "\r\n0\r\n\r\n";
  const RawAnswer kept = s.Send(good);
  EXPECT_EQ(kept.status, 200) << kept.body;
  // The first test in an empty log is stored exactly as its record text, so the whole file can be
  // compared.
  EXPECT_EQ(ReadFile(LogPath()), RecordText(SheetRecord(3.1f)));
}

TEST_F(SheetServerTest, TheLogIsReadAndAddedToThroughTheServer) {
  const ServedSheet& s = *served_;
  const RawAnswer read = s.Send(s.Request("GET", "/api/log"));
  ASSERT_EQ(read.status, 200);
  EXPECT_NE(read.head.find("Content-Type: application/json"), std::string::npos);
  // Kept for two uses: the first append, where it is right, and a later one, where it has become
  // stale.
  const std::string empty_id = json::parse(read.body)["id"];

  const RawAnswer kept = Append(empty_id, RecordText(SheetRecord(3.1f)));
  ASSERT_EQ(kept.status, 200) << kept.body;
  EXPECT_EQ(json::parse(kept.body)["line"], "test 1 kept in mirror.foucault");
  const LogReading back = ReadLogFile(LogPath());
  ASSERT_TRUE(back.ok()) << back.message();
  ASSERT_EQ(back->size(), 1u);
  EXPECT_EQ(back->front().test.readings.back(), 3.1f);

  // The page's old identifier: refused, the log as it was.
  const std::string after = ReadFile(LogPath());
  // The record is a good one, so the outdated identifier is the only ground for the refusal.
  const RawAnswer stale = Append(empty_id, RecordText(SheetRecord(3.2f)));
  EXPECT_EQ(stale.status, 409);
  EXPECT_EQ(json::parse(stale.body)["error"], "the log has changed since the page read it");
  EXPECT_EQ(ReadFile(LogPath()), after);

  // A record the reader refuses: its line.
  const RawAnswer bad = Append(json::parse(kept.body)["id"], "[[test]]\ndiameter = 20.0\n");
  EXPECT_EQ(bad.status, 400);
  EXPECT_EQ(json::parse(bad.body)["error"], ReadLog("[[test]]\ndiameter = 20.0\n", "the record").message());
  // Neither refusal changed the file, so the identifier from the first append is still right for
  // the work entry that follows.
  EXPECT_EQ(ReadFile(LogPath()), after);

  // A work entry.
  const RawAnswer work = s.Send(s.Request(
      "POST", "/api/append", json{{"id", json::parse(kept.body)["id"]}, {"work", testing::WorkText("W")}}.dump()));
  ASSERT_EQ(work.status, 200) << work.body;
  EXPECT_EQ(json::parse(work.body)["line"], "work entry 1 kept in mirror.foucault");
  EXPECT_EQ(json::parse(work.body)["id"], LogId(ReadFile(LogPath())));
}

// Without a log the page and its files are served as usual, while both log addresses answer 404,
// with a line that tells the page where its log is kept instead.
TEST(SheetServerWithoutLog, ServesTheFilesAndNoLog) {
  testing::TempFolder folder;
  const ServedSheet s(testing::MakeSite(folder.Dir()), nullptr);
  EXPECT_EQ(s.Send(s.Request("GET", "/")).status, 200);
  const RawAnswer log = s.Send(s.Request("GET", "/api/log"));
  EXPECT_EQ(log.status, 404);
  EXPECT_EQ(json::parse(log.body)["error"], "the sheet keeps its log in the browser");
  EXPECT_EQ(s.Send(s.Request("POST", "/api/append", json{{"id", ""}, {"record", ""}}.dump())).status, 404);
}

// Two pages and the window program adding tests to one log at once: each
// page reads the log again when it has changed, and every test of all
// three is in the log, whole, once.
TEST_F(SheetServerTest, TwoPagesAndTheWindowAppendingAtOnceKeepEveryTest) {
  // Each of the three writers adds 12 tests, numbered from 0, 100 and 200 so that they never
  // overlap. The number divided by 8 becomes the reading: eighths are exact in binary, so 103 / 8
  // = 12.875 can be compared for equality after its way through the text.
  constexpr int kEach = 12;
  // One page: read the log, append with the identifier just read, and on 409 start again, because
  // another writer got in between. Anything but 200 or 409 is a failure. The 200 attempts only
  // keep a test that never gets in from looping for ever.
  auto page = [&](int first) {
    // A client for each thread, so that the two pages have separate connections.
    httplib::Client client("127.0.0.1", served_->port());
    const httplib::Headers cookie = {{"Cookie", served_->Cookie()}};
    for (int i = 0; i < kEach; ++i) {
      const std::string record = RecordText(SheetRecord(static_cast<float>(first + i) / 8));
      bool kept = false;
      for (int attempt = 0; attempt < 200 && !kept; ++attempt) {
        const auto read = client.Get("/api/log", cookie);
        ASSERT_TRUE(read && read->status == 200);
        const std::string id = json::parse(read->body)["id"];
        const auto answer =
            client.Post("/api/append", cookie, json{{"id", id}, {"record", record}}.dump(), "application/json");
        ASSERT_TRUE(answer);
        ASSERT_TRUE(answer->status == 200 || answer->status == 409) << answer->status << " " << answer->body;
        kept = answer->status == 200;
      }
      EXPECT_TRUE(kept) << first + i;
    }
  };
  auto window = [&] {
    // Opens the log by its path, as another program would, and names no identifier: it bypasses
    // the server, so its tests are what make the pages' identifiers stale from outside.
    LogFile file(LogPath());
    for (int i = 0; i < kEach; ++i) EXPECT_TRUE(file.Append(SheetRecord(static_cast<float>(200 + i) / 8)).ok());
  };
  std::thread a(page, 0), b(page, 100), c(window);
  a.join();
  b.join();
  c.join();
  const LogReading back = ReadLogFile(LogPath());
  ASSERT_TRUE(back.ok()) << back.message();
  // A multiset keeps duplicates, so a test written twice raises the count above 36 instead of
  // vanishing; the count of 1 for each reading then rules out one lost and another doubled.
  std::multiset<float> readings;
  for (const LogRecord& r : *back) readings.insert(r.test.readings.back());
  ASSERT_EQ(readings.size(), static_cast<std::size_t>(3 * kEach));
  for (const int first : {0, 100, 200})
    for (int i = 0; i < kEach; ++i) EXPECT_EQ(readings.count(static_cast<float>(first + i) / 8), 1u) << first + i;
  // No append ran into a half-written log and had to put its test aside.
  EXPECT_FALSE(fs::exists(LogPath() + ".unsaved"));
}

}  // namespace
}  // namespace foucault
