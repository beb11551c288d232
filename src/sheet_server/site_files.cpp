#include "sheet_server/site_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <utility>

namespace foucault {

namespace fs = std::filesystem;

namespace {

// A descriptor closed when it goes.
class Closing {
 public:
  explicit Closing(int fd) : fd_(fd) {}
  Closing(const Closing&) = delete;
  Closing& operator=(const Closing&) = delete;
  ~Closing() { close(fd_); }

 private:
  int fd_;
};

// Larger than any page's files, the program's WebAssembly included: a file
// beyond it is no part of the sheet.
constexpr long long kMostSiteFileBytes = 64LL << 20;

// The path with every link followed, or nullopt when it does not lead to
// anything.
std::optional<fs::path> RealPath(const fs::path& path) {
  const std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
  if (!real) return std::nullopt;
  return fs::path(real.get());
}

bool IsSheetFolder(const fs::path& folder) {
  struct stat st {};
  return stat((folder / kSheetPage).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A regular file's bytes, opened without following a link at its end.
std::optional<std::string> ReadRegularFile(const fs::path& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  const Closing closing(fd);
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMostSiteFileBytes) return std::nullopt;
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  std::array<char, 1 << 16> buffer{};
  while (static_cast<long long>(bytes.size()) <= kMostSiteFileBytes) {
    const ssize_t n = read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return bytes;
    bytes.append(buffer.data(), static_cast<std::size_t>(n));
  }
  return std::nullopt;
}

}  // namespace

std::string ContentTypeOf(std::string_view file_name) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kTypes = {{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".json", "application/json"},
      {".ico", "image/vnd.microsoft.icon"},
      {".webmanifest", "application/manifest+json"},
  }};
  const std::size_t dot = file_name.rfind('.');
  // A name that is an extension alone (".js") is a hidden file, not a page's.
  if (dot == std::string_view::npos || dot == 0) return "";
  const std::string_view extension = file_name.substr(dot);
  for (const auto& [ending, type] : kTypes)
    if (extension == ending) return std::string(type);
  return "";
}

Result<fs::path> ChooseSiteFolder(const std::string& asked, const std::vector<fs::path>& defaults) {
  static constexpr const char* kBuild = "build them with: bash scripts/web.sh";
  if (!asked.empty()) {
    const std::optional<fs::path> real = RealPath(asked);
    if (!real || !IsSheetFolder(*real))
      return Error(asked + " holds no test sheet (no " + std::string(kSheetPage) + "); " + kBuild);
    return *real;
  }
  std::string looked;
  for (const fs::path& folder : defaults) {
    const std::optional<fs::path> real = RealPath(folder);
    if (real && IsSheetFolder(*real)) return *real;
    looked += (looked.empty() ? "" : " or ") + folder.lexically_normal().string();
  }
  return Error("the test sheet's files are not in " + (looked.empty() ? std::string("any folder") : looked) + "; " +
               kBuild);
}

std::optional<SiteFile> ReadSiteFile(const fs::path& root, std::string_view request_path) {
  if (request_path.empty() || request_path.front() != '/') return std::nullopt;
  std::string_view rest = request_path.substr(1);
  if (rest.empty()) rest = kSheetPage;
  if (rest.find('\0') != std::string_view::npos || rest.find('\\') != std::string_view::npos) return std::nullopt;
  // Each name of the path is one name of a file or folder: no "..", no
  // ".", no hidden file; an empty name ("a//b") stands for nothing.
  fs::path relative;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view name = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (name.empty()) continue;
    if (name.front() == '.') return std::nullopt;
    relative /= std::string(name);
  }
  if (relative.empty() || ContentTypeOf(relative.filename().string()).empty()) return std::nullopt;

  // Where it really is, every link followed: still inside the folder, and
  // still not hidden there.
  const std::optional<fs::path> real = RealPath(root / relative);
  if (!real) return std::nullopt;
  const std::string inside = root.string() + "/";
  if (real->string().rfind(inside, 0) != 0) return std::nullopt;
  for (const fs::path& name : fs::path(real->string().substr(inside.size())))
    if (name.string().empty() || name.string().front() == '.') return std::nullopt;
  const std::string type = ContentTypeOf(real->filename().string());
  if (type.empty()) return std::nullopt;

  std::optional<std::string> bytes = ReadRegularFile(*real);
  if (!bytes) return std::nullopt;
  return SiteFile{std::move(*bytes), type};
}

}  // namespace foucault
