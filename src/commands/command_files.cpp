#include "commands/command_files.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>

namespace foucault {

namespace fs = std::filesystem;

Result<std::string> ReadCommandInput(const std::string& path, const std::string& what) {
  std::string text;
  if (path == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    if (std::cin.bad()) return Error("cannot read " + what + " from standard input");
    return text;
  }
  std::error_code ec;
  if (fs::is_directory(path, ec)) return Error("cannot read " + what + " " + path + ": it is a folder");
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error("cannot read " + what + " " + path + ": " + std::strerror(errno));
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return Error("cannot read " + what + " " + path);
  return text;
}

namespace {

void RemoveFolders(const std::vector<fs::path>& made) {
  std::error_code ec;
  for (const fs::path& folder : made) fs::remove(folder, ec);
}

}  // namespace

Result<OutputFolder> OutputFolder::Make(const fs::path& path) {
  OutputFolder folder;
  folder.path_ = path;
  std::error_code ec;
  if (fs::is_directory(path, ec)) return folder;
  if (fs::exists(fs::symlink_status(path, ec)))
    return Error("cannot use the output folder " + path.string() + ": it exists and is not a folder");
  std::vector<fs::path> missing;  // deepest first
  for (fs::path p = path; !p.empty(); p = p.parent_path()) {
    if (fs::exists(fs::symlink_status(p, ec))) break;
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  for (std::size_t i = missing.size(); i-- > 0;) {
    std::error_code made_ec, check_ec;
    if (!fs::create_directory(missing[i], made_ec) && !fs::is_directory(missing[i], check_ec)) {
      RemoveFolders(std::vector<fs::path>(missing.begin() + static_cast<std::ptrdiff_t>(i) + 1, missing.end()));
      return Error("cannot create the output folder " + missing[i].string() + ": " + made_ec.message());
    }
  }
  folder.made_ = missing;
  if (!fs::is_directory(path, ec)) {
    RemoveFolders(folder.made_);
    return Error("cannot use the output folder " + path.string());
  }
  return folder;
}

void OutputFolder::TakeBack() const { RemoveFolders(made_); }

}  // namespace foucault
