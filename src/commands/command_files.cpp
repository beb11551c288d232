/*
 * Resolves, checks, reads and writes the files a command works on. FilePlan only collects paths
 * and roles until Check turns each into an identity through IdentityOf and compares them, so every
 * file has to be declared before Check, and Check called before the first write. An OutputFolder
 * keeps in made_ the folders that were missing when Make looked, and TakeBack works from that list
 * alone.
 */
#include "commands/command_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>

namespace foucault {

namespace fs = std::filesystem;

namespace {

// A file as the system knows it: the device and inode of the file, or, for
// a file not there yet, of the nearest folder above it that is, with the
// names below that folder. Symbolic links on the way are followed.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  std::string below;  // the names from that folder down, "" for a file that exists

  bool operator==(const FileIdentity&) const = default;
};

// Climbs from the path until stat succeeds, collecting the names it leaves. With only /data
// present, /data/new/out.csv yields the device and inode of /data and "/new/out.csv" in below.
// Check passes over an entry whose result is nullopt.
std::optional<FileIdentity> IdentityOf(const fs::path& given) {
  fs::path path = given.empty() ? fs::path(".") : given;
  if (path.is_relative()) {
    std::error_code ec;
    path = fs::current_path(ec) / path;
    if (ec) return std::nullopt;
  }
  path = path.lexically_normal();
  std::vector<std::string> missing;  // names below the nearest folder that exists, deepest first
  // Only followed links count towards the 40, so a ring of links ends in nullopt; the climb itself
  // ends at the root.
  for (int links = 0; links < 40;) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) {
      FileIdentity id{st.st_dev, st.st_ino, ""};
      for (auto it = missing.rbegin(); it != missing.rend(); ++it) id.below += "/" + *it;
      return id;
    }
    // A link whose target is not there yet names that target.
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
      const fs::path target = fs::read_symlink(path, ec);
      if (ec) return std::nullopt;
      // A relative target is read from the link's own folder, not from the current one.
      path = (target.is_absolute() ? target : path.parent_path() / target).lexically_normal();
      ++links;
      continue;
    }
    if (!path.has_relative_path()) return std::nullopt;
    missing.push_back(path.filename().string());
    path = path.parent_path();
  }
  return std::nullopt;
}

}  // namespace

void FilePlan::Reads(const std::string& path, const std::string& role) { entries_.push_back({path, role, false}); }

void FilePlan::Writes(const std::string& path, const std::string& role) { entries_.push_back({path, role, true}); }

Status FilePlan::Check() const {
  std::vector<std::optional<FileIdentity>> ids;
  ids.reserve(entries_.size());
  for (const Entry& e : entries_) ids.push_back(IdentityOf(e.path));
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (!entries_[i].written || !ids[i]) continue;
    // Starts at 0, not i + 1, because a file that is read may have been declared before the one
    // written.
    for (std::size_t j = 0; j < entries_.size(); ++j) {
      if (j == i || !ids[j] || !(*ids[i] == *ids[j])) continue;
      // Each pair of written files once; a file read twice is no harm.
      if (entries_[j].written && j < i) continue;
      const Entry& other = entries_[j];
      if (other.written)
        return BadRequest(entries_[i].role + " and " + other.role + " would be one file, " + entries_[i].path +
                          ": give them different names");
      return BadRequest(entries_[i].role + " " + entries_[i].path + " would be written over " + other.role + " " +
                        other.path + ", which is the same file: choose another name");
    }
  }
  return {};
}

// O_TRUNC drops the old content at open, so a failure after that leaves the file with only the
// bytes written so far.
Status WriteWholeFile(const std::string& path, const std::string& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return Error("cannot write " + path + ": " + std::strerror(errno));
  std::size_t done = 0;
  // write may take fewer bytes than asked: if 4 of 10 go out, the next call sends 6 from offset 4.
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so a full device is reported for it. The value is
      // saved first because close may change errno.
      const int error = n < 0 ? errno : ENOSPC;
      close(fd);
      return Error("cannot write " + path + ": " + std::strerror(error));
    }
    done += static_cast<std::size_t>(n);
  }
  // Some file systems report a failed write only at close.
  if (close(fd) != 0) return Error("cannot write " + path + ": " + std::strerror(errno));
  return {};
}

Result<std::string> ReadCommandInput(const std::string& path, const std::string& what) {
  std::string text;
  if (path == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    if (std::cin.bad()) return Error("cannot read " + what + " from standard input");
    return text;
  }
  std::error_code ec;
  // Opening a folder for reading can succeed on POSIX systems, so it is refused here by name.
  if (fs::is_directory(path, ec)) return Error("cannot read " + what + " " + path + ": it is a folder");
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error("cannot read " + what + " " + path + ": " + std::strerror(errno));
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return Error("cannot read " + what + " " + path);
  return text;
}

namespace {

// fs::remove deletes a folder only when it is empty, hence deepest first; errors are ignored.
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
  // symlink_status does not follow links, so a link with no target counts as existing and is
  // refused.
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
    // create_directory returns false for a folder already there, which is accepted: for "out/" the
    // list is "out/", "out", and making "out" makes both.
    if (!fs::create_directory(missing[i], made_ec) && !fs::is_directory(missing[i], check_ec)) {
      // The list is worked from its end, so the entries after i are done: if a/b fails in {a/b/c,
      // a/b, a}, only a is removed.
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
