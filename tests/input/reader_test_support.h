// Helpers for the data-file reader tests: a scratch directory for fixture
// files and a view of the log lines written while a test runs.
#ifndef TAVIO_TESTS_INPUT_READER_TEST_SUPPORT_H_
#define TAVIO_TESTS_INPUT_READER_TEST_SUPPORT_H_

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tavio::test {

// A fresh empty directory under the system's temporary directory, removed
// with everything in it when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // The full path of `name` in the directory.
  std::string path(const std::string& name) const;
  // Writes `content` byte for byte to `name`; returns its full path.
  std::string write(const std::string& name, const std::string& content) const;

 private:
  std::filesystem::path path_;
};

// The lines the log file ("tavio23.log" in the working directory) receives
// after construction, each without its level word and time stamp but with
// the level as a prefix: "DEBUG <message>", "ERROR <message>".
class LogCapture {
 public:
  LogCapture();
  std::vector<std::string> lines() const;

 private:
  std::uintmax_t start_;
};

}  // namespace tavio::test

#endif  // TAVIO_TESTS_INPUT_READER_TEST_SUPPORT_H_
