#include "support/test_log.h"

#include <unistd.h>

#include <string>

#include "run_control/logging.h"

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

// Runs during static initialisation, before main and so before any test.
[[maybe_unused]] const bool kLogReopened = (Logging::open(test_log_path().string()), true);

}  // namespace

}  // namespace tavio::testing_support
