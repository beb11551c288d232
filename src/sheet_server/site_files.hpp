#pragma once
// The sheet's own files, the only part of the file system the server shows:
// a request names a file of the site folder, and gets it only when that
// file is a regular file inside the folder once every link is followed, of
// one of the kinds a web page is made of, and not hidden (no name along its
// path begins with "."). Everything else is as missing as a file that is
// not there.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace foucault {

// The page the server's address opens.
inline constexpr std::string_view kSheetPage = "sheet.html";

// A file of the site with the type it is served as.
struct SiteFile {
  std::string bytes;
  std::string content_type;
};

// The content type of a file the sheet may be made of, by its extension
// (html, js, mjs, css, wasm, png, svg, json, ico, webmanifest); empty for
// any other.
std::string ContentTypeOf(std::string_view file_name);

// The site folder the sheet is served from, as the system knows it (every
// link followed): `asked` (--site) when it is given, else the first of
// `defaults` that holds the sheet. Refused with one line: a folder without
// sheet.html, or where the defaults were looked for, and the command that
// builds the sheet.
Result<std::filesystem::path> ChooseSiteFolder(const std::string& asked,
                                               const std::vector<std::filesystem::path>& defaults);

// The file that `request_path` (decoded, without its query) names in the
// site folder `root` (as ChooseSiteFolder gives it): "/" is the sheet.
// nullopt for anything that is not one of the site's files.
std::optional<SiteFile> ReadSiteFile(const std::filesystem::path& root, std::string_view request_path);

}  // namespace foucault
