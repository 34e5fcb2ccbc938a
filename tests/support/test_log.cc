// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/test_log.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "base/logging.h"

namespace tavio::testing_support {

const std::filesystem::path& test_log_path() {
  static const std::filesystem::path path = [] {
    const std::filesystem::path directory = std::filesystem::temp_directory_path() / "tavio_test_logs";
    std::filesystem::create_directories(directory);
    const std::filesystem::path file = directory / ("tavio23_" + std::to_string(::getpid()) + ".log");
    std::filesystem::remove(file);
    return file;
  }();
  return path;
}

namespace {

// The main thread's log, installed during static initialisation, before
// main and so before any test.
struct TestLog {
  FileLogSink sink{test_log_path().string(), &std::cout};
  Logger logger{&sink};
  Logger::Scope scope{logger};
};
[[maybe_unused]] const TestLog kTestLog;

std::uintmax_t log_size() {
  std::error_code ignored;
  const std::uintmax_t size = std::filesystem::file_size(test_log_path(), ignored);
  return ignored ? 0 : size;
}

constexpr std::size_t kStampLength = 22;  // "[MM/DD/YYYY hh:mm:ss] "

}  // namespace

LogCapture::LogCapture() : start_(log_size()) {}

std::string LogCapture::text() const {
  std::ifstream in(test_log_path(), std::ios::binary);
  in.seekg(static_cast<std::streamoff>(start_));
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> LogCapture::lines() const {
  std::vector<std::string> lines;
  std::istringstream in(text());
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    const std::size_t level_end = line.find(' ');
    if (level_end != std::string::npos && line.compare(level_end + 1, 1, "[") == 0) {
      line.erase(level_end + 1, kStampLength);
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<std::string> LogCapture::messages() const {
  std::vector<std::string> messages = lines();
  for (std::string& line : messages) line.erase(0, std::min(line.find(' ') + 1, line.size()));
  return messages;
}

bool LogCapture::has(std::string_view message) const {
  const std::vector<std::string> all = messages();
  return std::find(all.begin(), all.end(), message) != all.end();
}

int LogCapture::count(std::string_view piece) const {
  const std::vector<std::string> all = lines();
  return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const std::string& line) {
    return line.find(piece) != std::string::npos;
  }));
}

}  // namespace tavio::testing_support
