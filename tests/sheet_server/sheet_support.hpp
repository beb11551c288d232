#pragma once
// What the sheet server's tests share: a site folder of their own, records
// as the page would send them, requests as raw bytes on a socket (for the
// paths and bodies a client library would tidy up), and a server run in
// process on a free port.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "files.hpp"
#include "log/record.hpp"
#include "sheet_server/access_token.hpp"
#include "sheet_server/sheet_log.hpp"
#include "sheet_server/sheet_server.hpp"
#include "sheet_server/site_files.hpp"
#include "worked_example.hpp"

namespace foucault::testing {

// The worked example's record, its last reading `reading`.
inline LogRecord SheetRecord(float reading, const std::string& time = "2026-12-31T10:15:00Z") {
  LogRecord r;
  r.time = time;
  r.test = WorkedExample();
  r.test.readings.back() = reading;
  r.version = "1.0.0";
  return r;
}

inline std::string WorkText(const std::string& what, int minutes = 20) {
  return "[[work]]\ntime = 2026-12-31T11:00:00Z\nminutes = " + std::to_string(minutes) + "\nwhat = \"" + what + "\"\n";
}

// A site of a page and a script, in `folder`/site.
inline std::filesystem::path MakeSite(const std::filesystem::path& folder) {
  std::filesystem::path site = folder / "site";
  std::filesystem::create_directories(site / "pictures");
  WriteFile(site / "sheet.html", "<!doctype html><title>sheet</title>\n");
  WriteFile(site / "sheet.js", "export const sheet = 1;\n");
  WriteFile(site / "pictures" / "mask.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n");
  return site;
}

// An answer as it came over the socket.
struct RawAnswer {
  int status = 0;  // 0 when no answer came
  std::string head, body;
};

// Sends `request` as it is to 127.0.0.1:port (or `address`) and reads
// until the server closes the connection.
inline RawAnswer SendRaw(int port, const std::string& request, const std::string& address = "127.0.0.1") {
  RawAnswer answer;
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return answer;
  timeval wait{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, address.c_str(), &to.sin_addr);
  // NOLINTNEXTLINE(bugprone-casting-through-void): the socket API's address type
  if (connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
    close(fd);
    return answer;
  }
  std::size_t sent = 0;
  while (sent < request.size()) {
    const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;  // the server may close early, on a refusal
    sent += static_cast<std::size_t>(n);
  }
  std::string all;
  char buffer[4096];
  for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) all.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  const std::size_t end = all.find("\r\n\r\n");
  if (all.rfind("HTTP/1.1 ", 0) != 0 || end == std::string::npos) return answer;
  answer.status = std::stoi(all.substr(9, 3));
  answer.head = all.substr(0, end);
  answer.body = all.substr(end + 4);
  return answer;
}

// The server in process, on a free port of `address`, until it goes.
class ServedSheet {
 public:
  ServedSheet(const std::filesystem::path& site, SheetLog* log, const std::string& address = "127.0.0.1") {
    SheetServerOptions options;
    options.site = *ChooseSiteFolder(site.string(), {});
    options.address = address;
    options.token = *NewAccessToken();
    options.log = log;
    token_ = options.token;
    address_ = address;
    server_ = std::make_unique<SheetServer>(options);
    const Status bound = server_->Bind();
    EXPECT_TRUE(bound.ok()) << (bound.ok() ? "" : bound.message());
    serving_ = std::thread([this] { (void)server_->Serve(); });
  }
  ~ServedSheet() {
    server_->Stop();
    serving_.join();
  }
  ServedSheet(const ServedSheet&) = delete;
  ServedSheet& operator=(const ServedSheet&) = delete;

  [[nodiscard]] int port() const { return server_->port(); }
  [[nodiscard]] const std::string& token() const { return token_; }
  [[nodiscard]] std::string Host() const { return address_ + ":" + std::to_string(port()); }
  [[nodiscard]] std::string Cookie() const { return "foucault_sheet_" + std::to_string(port()) + "=" + token_; }

  // A request of the page's, with the Host it names and the cookie; ends
  // the connection after it.
  [[nodiscard]] std::string Request(const std::string& method, const std::string& target, const std::string& body = "",
                                    const std::string& more_headers = "") const {
    std::string r = method + " " + target + " HTTP/1.1\r\nHost: " + Host() + "\r\nCookie: " + Cookie() +
                    "\r\nConnection: close\r\n" + more_headers;
    if (!body.empty() || method == "POST") r += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return r + "\r\n" + body;
  }
  [[nodiscard]] RawAnswer Send(const std::string& request) const { return SendRaw(port(), request, address_); }

 private:
  std::unique_ptr<SheetServer> server_;
  std::thread serving_;
  std::string token_, address_;
};

}  // namespace foucault::testing
