#pragma once
// The files a command reads and the folders it writes into, as every
// command treats them: "-" for standard input, a folder made with its
// missing parents and taken back when the command gives up before writing.
#include <filesystem>
#include <string>
#include <vector>

#include "base/result.hpp"

namespace foucault {

// The files a command reads and writes, seen before it writes anything:
// refused when a file it would write (its temporaries included) is one it
// reads, or one it writes for something else. Files are compared as the
// system knows them (device and inode), so that a symbolic link, a hard
// link or "./" does not hide that two names are one file; a file that does
// not exist yet is compared through the folder it would be made in.
class FilePlan {
 public:
  // `role` names the file in the refusal: "the test log", "the chart".
  void Reads(const std::string& path, const std::string& role);
  void Writes(const std::string& path, const std::string& role);
  // Refused with one line naming both roles and the file.
  [[nodiscard]] Status Check() const;

 private:
  struct Entry {
    std::string path;
    std::string role;
    bool written;
  };
  std::vector<Entry> entries_;
};

// Writes `bytes` to `path`, replacing what is there; refused with the
// system's own reason ("No space left on device").
Status WriteWholeFile(const std::string& path, const std::string& bytes);

// The bytes of the file `path` names, or of standard input for "-". `what`
// names the file in the one line of a refusal ("the script").
Result<std::string> ReadCommandInput(const std::string& path, const std::string& what);

// A folder for a command's output, made with any missing folder above it.
class OutputFolder {
 public:
  // Makes `path` (and the folders above it that are missing). If that fails
  // part way, the folders made so far are removed again, so that a failure
  // leaves nothing behind.
  static Result<OutputFolder> Make(const std::filesystem::path& path);

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  // Removes the folders Make created, deepest first, for a command that
  // gives up before it writes anything (a folder that is no longer empty
  // stays).
  void TakeBack() const;

 private:
  std::filesystem::path path_;
  std::vector<std::filesystem::path> made_;  // deepest first
};

}  // namespace foucault
