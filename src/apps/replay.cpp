// foucault-replay SCRIPT OUTDIR: the program on the headless backend, keys
// from a script, snapshots and an event log written to OUTDIR.
//
// Exit status: the program's own exit code when it ends by itself, 3 when the
// script runs out while the program waits for a key, 2 when the script or the
// output folder cannot be used (one line on stderr saying why).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "foucault/version.hpp"
#include "backends/headless/replay.hpp"
#include "program/flow.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kUnusable = 2;

int Fail(const std::string& reason) {
  std::fprintf(stderr, "foucault-replay: %s\n", reason.c_str());
  return kUnusable;
}

// Raised from inside a replay when OUTDIR stops taking files: the replay is
// abandoned and the tool exits 2.
struct OutputFailed {
  std::string reason;
};

bool ReadScript(const char* arg, std::string& text, std::string& error) {
  if (std::strcmp(arg, "-") == 0) {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    if (std::cin.bad()) {
      error = "cannot read the script from standard input";
      return false;
    }
    return true;
  }
  std::error_code ec;
  if (fs::is_directory(arg, ec)) {
    error = std::string("cannot read the script ") + arg + ": it is a folder";
    return false;
  }
  std::ifstream in(arg, std::ios::binary);
  if (!in) {
    error = std::string("cannot read the script ") + arg + ": " + std::strerror(errno);
    return false;
  }
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = std::string("cannot read the script ") + arg;
    return false;
  }
  return true;
}

// Creates OUTDIR and any missing folders above it. If that fails part way,
// the folders made so far are removed again, so that a failure leaves
// nothing behind.
bool MakeOutputFolder(const fs::path& outdir, std::string& error) {
  std::error_code ec;
  if (fs::is_directory(outdir, ec)) return true;
  if (fs::exists(fs::symlink_status(outdir, ec))) {
    error = "cannot use the output folder " + outdir.string() + ": it exists and is not a folder";
    return false;
  }
  std::vector<fs::path> missing;  // deepest first
  for (fs::path p = outdir; !p.empty(); p = p.parent_path()) {
    if (fs::exists(fs::symlink_status(p, ec))) break;
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  for (std::size_t i = missing.size(); i-- > 0;) {
    std::error_code made_ec, check_ec;
    if (!fs::create_directory(missing[i], made_ec) && !fs::is_directory(missing[i], check_ec)) {
      error = "cannot create the output folder " + missing[i].string() + ": " + made_ec.message();
      for (std::size_t made = i + 1; made < missing.size(); ++made) fs::remove(missing[made], ec);
      return false;
    }
  }
  if (!fs::is_directory(outdir, ec)) {
    error = "cannot use the output folder " + outdir.string();
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("foucault-replay %s\n", FOUCAULT_VERSION);
    return 0;
  }
  if (argc != 3) return Fail("usage: foucault-replay SCRIPT OUTDIR (SCRIPT - reads standard input)");

  // Everything about the script is checked before anything is written.
  std::string text, error;
  if (!ReadScript(argv[1], text, error)) return Fail(error);
  std::vector<foucault::ScriptItem> script;
  if (!foucault::ParseScript(text, script, error)) return Fail(error);
  // log.txt is the event log: a snapshot of that name would write over it.
  for (const auto& item : script)
    if (item.kind == foucault::ScriptItem::Kind::Snap && item.name == "log")
      return Fail("the snapshot name \"log\" is taken by the event log, log.txt");

  const fs::path outdir = argv[2];
  if (outdir.empty()) return Fail("the output folder name is empty");
  if (!MakeOutputFolder(outdir, error)) return Fail(error);
  const fs::path log_path = outdir / "log.txt";
  std::ofstream log(log_path, std::ios::binary | std::ios::trunc);
  if (!log) return Fail("cannot write " + log_path.string() + ": " + std::strerror(errno));

  foucault::ReplayOptions options;
  options.log = [&](const std::string& line) {
    log << line << '\n' << std::flush;
    if (!log) throw OutputFailed{"cannot write " + log_path.string()};
  };
  options.snap = [&](const foucault::Snapshot& snap) {
    std::string err;
    if (!foucault::WritePng(snap, (outdir / (snap.name + ".png")).string(), err)) throw OutputFailed{err};
    const fs::path txt_path = outdir / (snap.name + ".txt");
    std::ofstream txt(txt_path, std::ios::binary | std::ios::trunc);
    txt << snap.Text() << std::flush;
    if (!txt) throw OutputFailed{"cannot write " + txt_path.string()};
  };
  try {
    return foucault::Replay(script, options, foucault::RunProgram);
  } catch (const OutputFailed& failure) {
    return Fail(failure.reason);
  }
}
