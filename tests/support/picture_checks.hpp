#pragma once
// The pictures' tests look at files as a reader does: rendered to pixels by
// Debian's tools (pdftoppm of poppler-utils, rsvg-convert of librsvg2-bin,
// xmllint of libxml2-utils) and measured there.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "files.hpp"
#include "png_read.hpp"

namespace foucault::testing {

// Whether an executable of that name is on the PATH.
inline bool HaveTool(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access(dir.append("/").append(name).c_str(), X_OK) == 0) return true;
  return false;
}

// Why a test that needs the tool cannot run ("" when it can): the tool is
// missing, and which Debian package brings it.
inline std::string MissingTool(const std::string& tool, const std::string& package) {
  return HaveTool(tool) ? "" : tool + " is missing: install Debian's " + package;
}

// Runs a tool with its arguments (no shell between), its standard output
// into `out` when given and its errors discarded; the exit status, or -1.
inline int RunTool(const std::vector<std::string>& args, const std::string& out = "") {
  const pid_t child = fork();
  if (child == 0) {
    const int sink = open(out.empty() ? "/dev/null" : out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int quiet = open("/dev/null", O_WRONLY);
    if (sink >= 0) dup2(sink, STDOUT_FILENO);
    if (quiet >= 0) dup2(quiet, STDERR_FILENO);
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A rendered page: 8-bit RGB, row-major.
struct Raster {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;

  [[nodiscard]] bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  [[nodiscard]] const std::uint8_t* At(int x, int y) const {
    return &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3];
  }
  [[nodiscard]] int Grey(int x, int y) const {
    const std::uint8_t* p = At(x, y);
    return (p[0] + p[1] + p[2]) / 3;
  }
};

// Whether the pixel nearest (x, y), or one of its eight neighbours, has
// about the colour c: within 60 levels of it, red, green and blue together.
inline bool NearColour(const Raster& r, double x, double y, std::array<std::uint8_t, 3> c) {
  const int cx = static_cast<int>(std::lround(x)), cy = static_cast<int>(std::lround(y));
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (!r.Inside(cx + dx, cy + dy)) continue;
      const std::uint8_t* p = r.At(cx + dx, cy + dy);
      if (std::abs(p[0] - c[0]) + std::abs(p[1] - c[1]) + std::abs(p[2] - c[2]) < 60) return true;
    }
  }
  return false;
}

inline Raster ReadPng(const std::string& path) {
  RgbPicture picture = ReadRgbPng(path);
  if (!picture.error.empty()) return Raster{};
  Raster r;
  r.width = picture.width;
  r.height = picture.height;
  r.rgb = std::move(picture.rgb);
  return r;
}

// Every page of a PDF at the given resolution, in page order.
inline std::vector<Raster> RenderPdf(const std::string& pdf, int dpi) {
  const std::filesystem::path dir = std::filesystem::path(pdf).parent_path() / ("pages-" + std::to_string(dpi));
  std::filesystem::create_directories(dir);
  const std::string prefix = (dir / std::filesystem::path(pdf).stem()).string();
  std::vector<Raster> pages;
  if (RunTool({"pdftoppm", "-r", std::to_string(dpi), "-png", pdf, prefix}) != 0) return pages;
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().stem().string().rfind(std::filesystem::path(pdf).stem().string() + "-", 0) == 0)
      files.push_back(entry.path().string());
  // pdftoppm numbers pages with as many digits as the last one has.
  std::sort(files.begin(), files.end());
  for (const std::string& f : files) pages.push_back(ReadPng(f));
  return pages;
}

// An SVG at the given resolution, on white.
inline Raster RenderSvg(const std::string& svg, int dpi) {
  const std::string png = svg + "-" + std::to_string(dpi) + ".png";
  if (RunTool({"rsvg-convert", "--dpi-x", std::to_string(dpi), "--dpi-y", std::to_string(dpi), "--background-color",
               "white", "-o", png, svg}) != 0)
    return Raster{};
  return ReadPng(png);
}

// The largest difference of any channel between two pictures of one size.
inline int LargestDifference(const Raster& a, const Raster& b) {
  int largest = 0;
  for (std::size_t i = 0; i < a.rgb.size() && i < b.rgb.size(); ++i)
    largest = std::max(largest, std::abs(a.rgb[i] - b.rgb[i]));
  return largest;
}

}  // namespace foucault::testing
