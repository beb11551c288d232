/*
 * Chooses the folder pictures go to and saves a picture there under a name made from the local
 * time. PicturesFolder reads the desktop's user-dirs.dirs through XdgPicturesDir and falls back
 * step by step to the current folder. SavePicture takes whatever folder it is given, claims a free
 * name from PictureFileName, and leaves the content to the caller's write function. Nothing is
 * kept between calls.
 */
#include "snapshot/picture_folder.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace foucault {

namespace fs = std::filesystem;

namespace {

// With the error code, a path that cannot be examined counts as no folder instead of throwing.
bool IsFolder(const fs::path& p) {
  std::error_code ec;
  return !p.empty() && fs::is_directory(p, ec);
}

// A file that cannot be opened reads as empty text, so a missing user-dirs.dirs simply sets no
// folder.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// A line that does not parse is skipped and leaves an earlier match standing. With home /home/u,
// the value "$HOME/Pics" gives /home/u/Pics.
std::optional<fs::path> XdgPicturesDir(std::string_view user_dirs, const fs::path& home) {
  constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
  std::optional<fs::path> found;
  while (!user_dirs.empty()) {
    const std::size_t end = user_dirs.find('\n');
    std::string_view line = user_dirs.substr(0, end);
    user_dirs = end == std::string_view::npos ? std::string_view{} : user_dirs.substr(end + 1);
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) continue;
    line = line.substr(start);
    if (line.substr(0, kKey.size()) != kKey) continue;
    std::string_view value = line.substr(kKey.size());
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
      value.remove_suffix(1);
    // The size test keeps a lone quote from passing as both the opening and the closing one, which
    // would make size() - 2 wrap around.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
    value = value.substr(1, value.size() - 2);
    // The file writes "$HOME/Pictures", or an absolute path.
    if (value == "$HOME") {
      if (!home.empty()) found = home;
    } else if (value.substr(0, 6) == "$HOME/") {
      if (!home.empty()) found = home / std::string(value.substr(6));
    } else if (!value.empty() && value.front() == '/') {
      found = fs::path(std::string(value));
    }
    // The last such line counts, as for the desktop's own tools.
  }
  return found;
}

fs::path PicturesFolder(const std::function<std::optional<std::string>(const char*)>& env) {
  const fs::path home = env("HOME").value_or("");
  fs::path config = env("XDG_CONFIG_HOME").value_or("");
  // A relative XDG_CONFIG_HOME is ignored, as the XDG specification asks.
  if (config.empty() || config.is_relative()) config = home.empty() ? fs::path() : home / ".config";
  if (!config.empty()) {
    if (const auto xdg = XdgPicturesDir(ReadText(config / "user-dirs.dirs"), home); xdg && IsFolder(*xdg)) return *xdg;
  }
  if (!home.empty() && IsFolder(home / "Pictures")) return home / "Pictures";
  return fs::path(".");
}

// tm_year counts from 1900 and tm_mon from 0: 124 and 0 give 202401. The first picture of a second
// has no number, the second ends in "-2.png".
std::string PictureFileName(std::tm t, int nth) {
  char name[64];
  std::snprintf(name, sizeof name, "foucault-%04d%02d%02d-%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec);
  std::string file = name;
  if (nth > 1) {
    file += '-';
    file += std::to_string(nth);
  }
  return file + ".png";
}

Result<fs::path> SavePicture(const fs::path& folder, std::time_t moment,
                             const std::function<Status(const std::string& path)>& write) {
  std::tm local{};
  localtime_r(&moment, &local);
  for (int nth = 1; nth <= 100; ++nth) {
    const fs::path path = folder / PictureFileName(local, nth);
    // The name is taken by creating the file, so a picture already there
    // (or one another program makes at the same moment) is never replaced.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return Error("cannot write " + path.string() + ": " + std::strerror(errno));
    }
    ::close(fd);
    // The file already exists, empty, when write gets its path, so write must accept that. On
    // failure it is removed, which frees the name.
    if (const Status written = write(path.string()); !written.ok()) {
      std::error_code ec;
      fs::remove(path, ec);
      return written.error();
    }
    return path;
  }
  return Error("cannot write a picture in " + folder.string() + ": 100 pictures of this second are there");
}

}  // namespace foucault
