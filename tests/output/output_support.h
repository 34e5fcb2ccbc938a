// Helpers for the output writer's tests: a scratch directory for result
// files and reading them back.
#ifndef TAVIO_TESTS_OUTPUT_OUTPUT_SUPPORT_H_
#define TAVIO_TESTS_OUTPUT_OUTPUT_SUPPORT_H_

#include <filesystem>
#include <string>

namespace tavio::output_test {

// A fresh empty directory under the system's temporary directory, removed
// with everything in it when the object goes.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  // `name` inside the directory, as text.
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The whole content of `path`, or "" when it cannot be read.
std::string read_file(const std::string& path);
// Writes `content` to `path`, replacing what was there.
void write_file(const std::string& path, const std::string& content);

}  // namespace tavio::output_test

#endif  // TAVIO_TESTS_OUTPUT_OUTPUT_SUPPORT_H_
