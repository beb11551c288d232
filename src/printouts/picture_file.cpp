/*
 * Reads the picture format off the text after a path's last dot, lowered first so that "Chart.PDF"
 * counts as pdf; other endings give nullopt.
 */
#include "printouts/picture_file.hpp"

#include <algorithm>
#include <cctype>

namespace foucault {

std::optional<PictureFormat> PictureFormatOf(std::string_view path) {
  const auto dot = path.rfind('.');
  const auto slash = path.rfind('/');
  // A dot before the last slash belongs to a folder: "out.d/chart" has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::nullopt;
  std::string extension(path.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == "pdf") return PictureFormat::kPdf;
  if (extension == "svg") return PictureFormat::kSvg;
  if (extension == "png") return PictureFormat::kPng;
  return std::nullopt;
}

}  // namespace foucault
