#pragma once
// The test sheet's server: the sheet's files and its log over HTTP, on one
// address of this computer (127.0.0.1, or its address on the local network
// for a phone at the stand), for a browser that knows the token.
//
// Every request is refused (403) unless its Host header is the address
// served, "ADDR:PORT", so that a web site cannot reach the server through
// a name of its own that leads here (DNS rebinding), and it carries the
// token, in the query (?token=HEX, which also sets the cookie) or in the
// cookie a first visit set (HttpOnly, SameSite=Strict). Then it serves:
//
//   GET  /             the sheet, sheet.html
//   GET  /NAME         the site's files (site_files.hpp); anything else 404
//   GET  /api/log      the log (sheet_log.hpp), 404 when there is none
//   POST /api/append   a test or a work entry; a body past
//                      kMostAppendBytes is 413, however it is sent
#include <filesystem>
#include <memory>
#include <string>

#include "base/result.hpp"
#include "sheet_server/sheet_log.hpp"

namespace foucault {

struct SheetServerOptions {
  std::filesystem::path site;         // as ChooseSiteFolder gives it
  std::string address = "127.0.0.1";  // bound, and the only host taken
  int port = 0;                       // 0 for a free one
  std::string token;                  // NewAccessToken()
  // The log the page keeps its tests in; none (null) when the page keeps
  // them in the browser. Not owned; outlives the server.
  SheetLog* log = nullptr;
};

class SheetServer {
 public:
  explicit SheetServer(SheetServerOptions options);
  ~SheetServer();
  SheetServer(const SheetServer&) = delete;
  SheetServer& operator=(const SheetServer&) = delete;

  // Binds the address and the port (a free one for port 0); refused with
  // one line.
  Status Bind();
  // The port bound; 0 before Bind.
  [[nodiscard]] int port() const;
  // The address to open: http://ADDR:PORT/?token=HEX.
  [[nodiscard]] std::string Url() const;

  // Serves, after Bind, until Stop; the requests under way are answered
  // before it returns.
  Status Serve();
  // Ends Serve, from any thread, whether Serve has started yet or not.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace foucault
