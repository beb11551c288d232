// foucault-sheet as a process, as a user starts it from a terminal.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "command.hpp"
#include "files.hpp"
#include "log/log_file.hpp"
#include "sheet_support.hpp"
#include "temp_folder.hpp"

namespace foucault {
namespace {

namespace fs = std::filesystem;
using testing::CommandResult;
using testing::RunCommand;

// The command running, its standard output on a pipe.
class Running {
 public:
  // args[0] is the program's path. The child puts the pipe's write end in place of its standard
  // output and becomes the command; if that fails it leaves with 127 through _exit, which skips
  // the exit handlers and stdio buffers copied from the test process.
  explicit Running(const std::vector<std::string>& args) {
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      std::vector<char*> argv;
      argv.reserve(args.size() + 1);
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    // The parent must drop its own write end: while it is open, the pipe never reports end of file
    // after the command exits, and Line would sit out its timeout instead.
    close(out[1]);
    out_ = out[0];
  }
  // Ends a command that a failed assertion left running, and reaps it. After Stop, or a failed
  // fork, pid_ is -1 and there is nothing to kill.
  ~Running() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(out_);
  }
  // A copy would kill the same process and close the same descriptor a second time.
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

  // The next line of its output, waited for up to 10 s.
  std::string Line() {
    // One read may bring part of a line or several lines, so text_ keeps what follows the newline
    // for the next call. A timeout, an error or the end of the output gives "", and a last piece
    // without a newline is not returned.
    while (text_.find('\n') == std::string::npos) {
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 10000) <= 0) return "";
      char buffer[4096];
      const ssize_t n = read(out_, buffer, sizeof buffer);
      if (n <= 0) return "";
      text_.append(buffer, static_cast<std::size_t>(n));
    }
    std::string line = text_.substr(0, text_.find('\n'));
    text_.erase(0, line.size() + 1);
    return line;
  }
  // Sends `signal` and waits for the exit code (-1 when it did not exit).
  int Stop(int signal) {
    // Call it once: it sets pid_ to -1 to tell the destructor that the process is reaped, and kill
    // on -1 would signal every process the user may signal. The wait has no time limit.
    kill(pid_, signal);
    int status = 0;
    const pid_t waited = waitpid(pid_, &status, 0);
    pid_ = -1;
    return waited > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string text_;
};

class SheetCommandTest : public ::testing::Test {
 protected:
  SheetCommandTest() : site_(testing::MakeSite(folder_.Dir())) {}
  CommandResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), FOUCAULT_SHEET_BIN);
    return RunCommand(args, folder_.Dir());
  }
  // Declared before site_, because the constructor builds the site inside this folder.
  testing::TempFolder folder_;
  fs::path site_;
};

TEST_F(SheetCommandTest, HelpVersionAndUsageErrorsAsEveryCommand) {
  const CommandResult version = Run({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out.rfind("foucault-sheet ", 0), 0u) << version.out;
  const CommandResult help = Run({"--help"});
  EXPECT_EQ(help.code, 0);
  for (const char* option : {"--port", "--lan", "--no-browser", "--site", "FILE"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  // 0 and 65536 lie just outside the ports 1 to 65535, and two files are one too many. Usage
  // errors exit with 2, while a site, log or port that cannot be used exits with 1.
  for (const std::vector<std::string>& wrong :
       {std::vector<std::string>{"--port", "0"}, {"--port", "65536"}, {"--port", "x"}, {"--bogus"}, {"a", "b"}}) {
    const CommandResult refused = Run(wrong);
    EXPECT_EQ(refused.code, 2) << wrong.front();
    EXPECT_EQ(refused.err.rfind("foucault-sheet: ", 0), 0u) << refused.err;
  }
}

TEST_F(SheetCommandTest, ASiteOrALogThatCannotBeUsedIsOneLineAndExit1) {
  fs::create_directories(folder_.Dir() / "empty");
  const CommandResult no_site = Run({"--no-browser", "--site", (folder_.Dir() / "empty").string()});
  EXPECT_EQ(no_site.code, 1);
  EXPECT_EQ(no_site.err, "foucault-sheet: " + (folder_.Dir() / "empty").string() +
                             " holds no test sheet (no sheet.html); build them with: bash scripts/web.sh\n");

  // The expected line is taken from OpenLog itself, so the command must pass it on unchanged
  // behind its own name. The file must come through byte for byte, although it was refused.
  const std::string log = folder_.Path("bad.foucault");
  testing::WriteFile(log, "[[test]]\ndiameter = 20.0\n");
  const CommandResult bad_log = Run({"--no-browser", "--site", site_.string(), log});
  EXPECT_EQ(bad_log.code, 1);
  EXPECT_EQ(bad_log.err, "foucault-sheet: " + OpenLog(log).message() + "\n");
  EXPECT_EQ(testing::ReadFile(log), "[[test]]\ndiameter = 20.0\n");
}

TEST_F(SheetCommandTest, APortInUseIsExit1) {
  // The port in `at` is left 0, so the system picks a free one and getsockname tells which. The
  // socket stays open until the command has finished; closed earlier, the port would be free again
  // and the command would serve.
  const int taken = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // NOLINTNEXTLINE(bugprone-casting-through-void): the socket API's address type
  ASSERT_EQ(bind(taken, reinterpret_cast<const sockaddr*>(&at), sizeof at), 0);
  ASSERT_EQ(listen(taken, 1), 0);
  socklen_t size = sizeof at;
  // NOLINTNEXTLINE(bugprone-casting-through-void): the socket API's address type
  getsockname(taken, reinterpret_cast<sockaddr*>(&at), &size);
  const std::string port = std::to_string(ntohs(at.sin_port));
  const CommandResult refused = Run({"--no-browser", "--site", site_.string(), "--port", port});
  close(taken);
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.err.rfind("foucault-sheet: cannot listen on 127.0.0.1:" + port + ": ", 0), 0u) << refused.err;
}

TEST_F(SheetCommandTest, ServesUntilASignalEndsItWithOneLine) {
  // The second round opens the log the first one left in the same folder, so a stop must leave it
  // usable.
  for (const int signal : {SIGTERM, SIGINT}) {
    const std::string log = folder_.Path("mirror.foucault");
    Running sheet({FOUCAULT_SHEET_BIN, "--no-browser", "--site", site_.string(), log});
    const std::string line = sheet.Line();
    const std::string start = "foucault-sheet: the test sheet of " + log + " at http://127.0.0.1:";
    ASSERT_EQ(line.rfind(start, 0), 0u) << line;
    const std::size_t colon = start.size();
    // stoi stops at the "/" after the port, so the rest of the line does no harm.
    const int port = std::stoi(line.substr(colon));
    // 8 is the length of "/?token=", so token_at is the first of the token's 32 digits.
    const std::size_t token_at = line.find("/?token=") + 8;
    const std::string token = line.substr(token_at, 32);
    EXPECT_EQ(line.substr(token_at + 32), " (Ctrl+C stops it)");

    const std::string request = "GET /api/log?token=" + token + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                "\r\nConnection: close\r\n\r\n";
    const testing::RawAnswer answer = testing::SendRaw(port, request);
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(nlohmann::json::parse(answer.body)["name"], "mirror.foucault");
    EXPECT_EQ(sheet.Stop(signal), 0);
  }
}

// Started without a log, so the first line goes straight from "the test sheet" to the address.
TEST_F(SheetCommandTest, TheStopLineSaysStopped) {
  Running sheet({FOUCAULT_SHEET_BIN, "--no-browser", "--site", site_.string()});
  ASSERT_EQ(sheet.Line().rfind("foucault-sheet: the test sheet at http://127.0.0.1:", 0), 0u);
  // Read the last line after the stop: the pipe stays open till it exits.
  std::thread stop([&] { EXPECT_EQ(sheet.Stop(SIGTERM), 0); });
  EXPECT_EQ(sheet.Line(), "foucault-sheet: stopped");
  stop.join();
}

}  // namespace
}  // namespace foucault
