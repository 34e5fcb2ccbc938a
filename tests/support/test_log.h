// Every test process logs into a file of its own, so that tests running in
// parallel never read each other's lines. The program itself logs into
// "tavio23.log" in its working directory; the test executables reopen the
// log on the file below before any test runs.
#ifndef TAVIO_TESTS_SUPPORT_TEST_LOG_H_
#define TAVIO_TESTS_SUPPORT_TEST_LOG_H_

#include <filesystem>

namespace tavio::testing_support {

// The log file of this test process.
const std::filesystem::path& test_log_path();

}  // namespace tavio::testing_support

#endif  // TAVIO_TESTS_SUPPORT_TEST_LOG_H_
