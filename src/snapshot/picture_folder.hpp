#pragma once
// Where a picture taken from the window goes, and what it is called: the
// user's pictures folder (XDG_PICTURES_DIR from the user's user-dirs.dirs
// when that folder exists, else ~/Pictures when it exists, else the current
// folder), under foucault-YYYYMMDD-HHMMSS.png, with -2, -3 ... for a second
// picture in the same second.
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace foucault {

// XDG_PICTURES_DIR of a user-dirs.dirs text: a line XDG_PICTURES_DIR="..."
// whose value is an absolute path or one that starts with $HOME/ (the only
// forms the file has). No shell is involved: nothing else is expanded.
std::optional<std::filesystem::path> XdgPicturesDir(std::string_view user_dirs, const std::filesystem::path& home);

// The folder for pictures, from the environment (`env` reads a variable,
// nullopt when unset) and the files it names.
std::filesystem::path PicturesFolder(const std::function<std::optional<std::string>(const char*)>& env);

// foucault-YYYYMMDD-HHMMSS.png for `local_time`, or with -N before
// the extension for the N-th picture of that second (N from 2).
std::string PictureFileName(std::tm local_time, int nth);

// Writes `write(path)` to the first free name of `moment` in `folder`,
// reserving the name first so that no picture ever replaces another; the
// path written, or the error of the last try.
Result<std::filesystem::path> SavePicture(const std::filesystem::path& folder, std::time_t moment,
                                          const std::function<Status(const std::string& path)>& write);

}  // namespace foucault
