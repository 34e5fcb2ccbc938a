#include "input/reader_test_support.h"

#include <unistd.h>

#include <atomic>
#include <fstream>

#include "run_control/logging.h"
#include "support/test_log.h"

namespace tavio::test {

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
  static std::atomic<int> counter{0};
  path_ = fs::temp_directory_path() /
          ("tavio_input_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
  fs::remove_all(path_);
  fs::create_directories(path_);
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  fs::permissions(path_, fs::perms::owner_all, ignored);
  for (const auto& entry : fs::directory_iterator(path_, ignored)) {
    fs::permissions(entry.path(), fs::perms::owner_all, ignored);
  }
  fs::remove_all(path_, ignored);
}

std::string ScratchDir::path(const std::string& name) const { return (path_ / name).string(); }

std::string ScratchDir::write(const std::string& name, const std::string& content) const {
  const std::string full = path(name);
  std::ofstream(full, std::ios::binary) << content;
  return full;
}

namespace {

std::uintmax_t logSize() {
  std::error_code ignored;
  const std::uintmax_t size = fs::file_size(testing_support::test_log_path(), ignored);
  return ignored ? 0 : size;
}

}  // namespace

LogCapture::LogCapture() : start_(logSize()) {}

std::vector<std::string> LogCapture::lines() const {
  std::ifstream in(testing_support::test_log_path(), std::ios::binary);
  in.seekg(static_cast<std::streamoff>(start_));
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    // "LEVEL [MM/DD/YYYY hh:mm:ss] message" becomes "LEVEL message".
    const std::size_t level_end = line.find(' ');
    constexpr std::size_t kStampLength = 22;  // "[MM/DD/YYYY hh:mm:ss] "
    if (level_end != std::string::npos && line.compare(level_end + 1, 1, "[") == 0) {
      line.erase(level_end + 1, kStampLength);
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace tavio::test
