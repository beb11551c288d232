#include "sheet_server/sheet_server.hpp"

#include <httplib.h>
#include <netdb.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>

#include "sheet_server/access_token.hpp"
#include "sheet_server/site_files.hpp"

namespace foucault {

struct SheetServer::Impl {
  explicit Impl(SheetServerOptions o) : options(std::move(o)) {}

  // The host a request must name, "ADDR:PORT".
  [[nodiscard]] std::string Host() const { return options.address + ":" + std::to_string(port); }
  // The cookie is the port's own: cookies are kept per host, whatever the
  // port, and two sheets served at once must not take each other's.
  [[nodiscard]] std::string CookieName() const { return "foucault_sheet_" + std::to_string(port); }

  httplib::Server::HandlerResponse Admit(const httplib::Request& request, httplib::Response& response) const;
  void Install();

  SheetServerOptions options;
  httplib::Server http;
  int port = 0;
  std::atomic<bool> stop_asked{false};
  std::atomic<bool> serving{false};
};

namespace {

// A refusal, in a line of text.
void Refuse(httplib::Response& response, int status, const std::string& why) {
  response.status = status;
  response.set_content(why + "\n", "text/plain; charset=utf-8");
}

void Answer(httplib::Response& response, const SheetAnswer& answer) {
  response.status = answer.status;
  response.set_header("Cache-Control", "no-store");
  response.set_content(answer.json, "application/json");
}

bool StartsWith(const std::string& text, const char* start) { return text.rfind(start, 0) == 0; }

}  // namespace

httplib::Server::HandlerResponse SheetServer::Impl::Admit(const httplib::Request& request,
                                                          httplib::Response& response) const {
  using Handled = httplib::Server::HandlerResponse;
  if (request.get_header_value_count("Host") != 1 || request.get_header_value("Host") != Host()) {
    Refuse(response, 403, "forbidden: this server answers only at http://" + Host() + "/");
    return Handled::Handled;
  }
  const bool in_query = request.has_param("token");
  const std::string given =
      in_query ? request.get_param_value("token") : CookieValue(request.get_header_value("Cookie"), CookieName());
  if (!SameToken(given, options.token)) {
    Refuse(response, 403, "forbidden: open the address foucault-sheet printed, with its token");
    return Handled::Handled;
  }
  // The page's own requests (the log, its files) carry the cookie alone,
  // and the address the user opened can be shown or bookmarked.
  if (in_query)
    response.set_header("Set-Cookie", CookieName() + "=" + options.token + "; HttpOnly; SameSite=Strict; Path=/");

  // The site's files are found here rather than through a route: a route's
  // pattern is a regular expression, matched over the whole path.
  if ((request.method == "GET" || request.method == "HEAD") && !StartsWith(request.path, "/api/")) {
    const std::optional<SiteFile> file = ReadSiteFile(options.site, request.path);
    if (!file) {
      response.status = 404;
      response.set_content("not found\n", "text/plain; charset=utf-8");
      return Handled::Handled;
    }
    response.status = 200;
    response.set_header("Cache-Control", "no-cache");
    response.set_content(file->bytes, file->content_type);
    return Handled::Handled;
  }
  return Handled::Unhandled;
}

void SheetServer::Impl::Install() {
  // SO_REUSEADDR alone: a port another server listens on is refused, not
  // shared (the library's own default also sets SO_REUSEPORT).
  http.set_socket_options([](socket_t socket) {
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  http.set_payload_max_length(kMostAppendBytes);
  // One request a connection: a refusal leaves the rest of a body unread
  // (the library goes on to read it as the next request otherwise), and a
  // page of a few files on this computer or its network loses nothing by it.
  http.set_keep_alive_max_count(1);
  // A page's address is never sent on to another site, and no other site
  // may frame the page or have its files taken for another type.
  http.set_default_headers({{"Referrer-Policy", "no-referrer"},
                            {"X-Content-Type-Options", "nosniff"},
                            {"Content-Security-Policy", "frame-ancestors 'none'"}});
  http.set_pre_routing_handler(
      [this](const httplib::Request& request, httplib::Response& response) { return Admit(request, response); });
  http.set_exception_handler([](const httplib::Request&, httplib::Response& response, const std::exception_ptr&) {
    Refuse(response, 500, "the server could not answer");
  });

  SheetLog* log = options.log;
  http.Get("/api/log", [log](const httplib::Request&, httplib::Response& response) {
    if (!log) return Answer(response, {404, R"({"error":"the sheet keeps its log in the browser"})"});
    Answer(response, log->Read());
  });
  http.Post("/api/append",
            [log](const httplib::Request&, httplib::Response& response, const httplib::ContentReader& read) {
              // The library's own limit stops a body whose length is given; one sent
              // in chunks is counted here, as it arrives.
              std::string body;
              bool too_large = false;
              const bool whole = read([&](const char* data, std::size_t length) {
                if (body.size() + length > kMostAppendBytes) {
                  too_large = true;
                  return false;
                }
                body.append(data, length);
                return true;
              });
              if (too_large || response.status == 413) {
                Refuse(response, 413, "the request is larger than a test can be");
                return;
              }
              if (!whole) {
                Refuse(response, 400, "the request did not arrive whole");
                return;
              }
              if (!log) return Answer(response, {404, R"({"error":"the sheet keeps its log in the browser"})"});
              Answer(response, log->Append(body));
            });
}

SheetServer::SheetServer(SheetServerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {
  impl_->Install();
}

SheetServer::~SheetServer() = default;

Status SheetServer::Bind() {
  // A numeric address, never looked up.
  const int flags = AI_NUMERICHOST;
  errno = 0;
  if (impl_->options.port == 0) {
    const int port = impl_->http.bind_to_any_port(impl_->options.address, flags);
    if (port <= 0)
      return Error("cannot listen on " + impl_->options.address + ": " +
                   (errno != 0 ? std::strerror(errno) : "no port is free"));
    impl_->port = port;
    return {};
  }
  if (!impl_->http.bind_to_port(impl_->options.address, impl_->options.port, flags))
    return Error("cannot listen on " + impl_->options.address + ":" + std::to_string(impl_->options.port) + ": " +
                 (errno != 0 ? std::strerror(errno) : "the port cannot be bound"));
  impl_->port = impl_->options.port;
  return {};
}

int SheetServer::port() const { return impl_->port; }

std::string SheetServer::Url() const { return "http://" + impl_->Host() + "/?token=" + impl_->options.token; }

Status SheetServer::Serve() {
  if (impl_->port == 0) return Error("the server is not bound to a port");
  impl_->serving = true;
  if (!impl_->stop_asked) impl_->http.listen_after_bind();
  impl_->serving = false;
  return {};
}

void SheetServer::Stop() {
  impl_->stop_asked = true;
  // The library's stop does nothing before its loop has started: wait for
  // that, unless Serve has not begun (it then sees stop_asked) or is over.
  while (impl_->serving && !impl_->http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  impl_->http.stop();
}

}  // namespace foucault
