#pragma once
// A folder of its own under /tmp for one test's files, removed again
// afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace foucault::testing {

class TempFolder {
 public:
  TempFolder() {
    char dir[] = "/tmp/foucault-test-XXXXXX";
    EXPECT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  [[nodiscard]] std::string Path(const std::string& leaf) const { return (dir_ / leaf).string(); }
  [[nodiscard]] const std::filesystem::path& Dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

}  // namespace foucault::testing
