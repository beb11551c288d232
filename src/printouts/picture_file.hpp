#pragma once
// What the picture writers share: the kind of file a name asks for, and how a
// writer says that it did not write one.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/result.hpp"

namespace foucault {

enum class PictureFormat { kPdf, kSvg, kPng };

// The format a file name asks for by its extension (".pdf", ".svg", ".png",
// in any case); nullopt for anything else.
std::optional<PictureFormat> PictureFormatOf(std::string_view path);

// A writer says why nothing was written with a Status: a bad request
// (BadRequest) is the caller's usage error (a file name of the wrong kind, a
// mirror too large for the paper asked for, too many series); any other
// error is one of the machine (the folder cannot be written, a font is
// missing).

// The creation date every PDF of the program carries, so that a picture
// made twice is the same picture.
inline constexpr const char* kPictureCreationDate = "2000-01-01T00:00:00Z";

}  // namespace foucault
