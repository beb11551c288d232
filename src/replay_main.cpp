// foucault-replay SCRIPT OUTDIR: the program on the headless backend, keys
// from a script, snapshots and an event log written to OUTDIR.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "control/replay.hpp"

namespace {

// Parses the whole script before touching the output folder, so a malformed script creates no
// folder or log. The replay then hands log lines and snapshots back through two callbacks that
// write into that folder. Errors detected here are printed to stderr and give exit code 2.
int Fail(const std::string& reason) {
  std::fprintf(stderr, "foucault-replay: %s\n", reason.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("foucault-replay %s\n", FOUCAULT_VERSION);
    return 0;
  }
  if (argc != 3) return Fail("usage: foucault-replay SCRIPT OUTDIR");

  std::string text;
  // A script argument of - reads standard input to its end.
  if (std::strcmp(argv[1], "-") == 0) {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) return Fail(std::string("cannot read the script ") + argv[1]);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::vector<foucault::ScriptItem> script;
  std::string error;
  if (!foucault::ParseScript(text, script, error)) return Fail(error);

  namespace fs = std::filesystem;
  const fs::path outdir = argv[2];
  std::error_code ec;
  // The error code goes untested because the is_directory check decides whether the path is
  // usable.
  fs::create_directories(outdir, ec);
  if (!fs::is_directory(outdir, ec)) return Fail("cannot use the output folder " + outdir.string());
  std::ofstream log(outdir / "log.txt", std::ios::binary | std::ios::trunc);
  if (!log) return Fail("cannot write " + (outdir / "log.txt").string());

  bool write_failed = false;
  std::string write_error;
  foucault::ReplayOptions options;
  // Flushing each line keeps earlier events on disk if the run dies midway.
  options.log = [&](const std::string& line) { log << line << '\n' << std::flush; };
  options.snap = [&](const foucault::Snapshot& snap) {
    std::string err;
    // A failure is only noted: the text file is still tried, and a later failure replaces the
    // message.
    if (!foucault::WritePng(snap, (outdir / (snap.name + ".png")).string(), err)) {
      write_failed = true;
      write_error = err;
    }
    std::ofstream txt(outdir / (snap.name + ".txt"), std::ios::binary | std::ios::trunc);
    txt << snap.Text();
    if (!txt) {
      write_failed = true;
      write_error = "cannot write " + (outdir / (snap.name + ".txt")).string();
    }
  };
  const int code = foucault::Replay(script, options);
  // A failed snapshot write outranks the replay's own code, even a 0.
  if (write_failed) return Fail(write_error);
  return code;
}
