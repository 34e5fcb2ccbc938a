// Shared set-up of the reader fuzz targets. Each target hands the fuzzer's
// bytes to the real reading code as files on disk, exactly as a run reads
// them: the files live in a private temporary directory (removed at exit),
// the console output of ERROR lines goes to /dev/null to keep the fuzzer
// fast, and the log file is kept from growing without bound.
//
// The log stream is opened on "tavio23.log" in the working directory before
// any fuzzer code runs, so start a target in a scratch directory (as
// scripts/run-fuzz does) to keep its log out of the source tree.
#ifndef TAVIO_TESTS_FUZZ_FUZZ_SUPPORT_H_
#define TAVIO_TESTS_FUZZ_FUZZ_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavio::fuzz {

// Creates the private directory and silences standard output; call once,
// from LLVMFuzzerInitialize.
void set_up();

// Writes `content` to the file `name` in the private directory, byte for
// byte, and returns its absolute path.
std::string write_file(std::string_view name, std::string_view content);

// The absolute path `name` would have in the private directory (the file
// need not exist).
std::string path_of(std::string_view name);

// Called once per input: restarts the log when it has grown past the
// logging's restart size, so a long fuzzing run never fills the disk.
void bound_log();

// The fuzzer's bytes split at every occurrence of kSeparator into exactly
// `parts` pieces: missing pieces are empty, and everything after the last
// expected separator stays in the last piece.
inline constexpr std::string_view kSeparator = "|||\n";
std::vector<std::string_view> split_input(const std::uint8_t* data, std::size_t size,
                                          std::size_t parts);

// Stops the process with a message on standard error when a reading that
// reported success left the model in a state the analysis cannot use; the
// fuzzer records the input as a crash.
[[noreturn]] void invariant_broken(std::string_view what);

}  // namespace tavio::fuzz

#endif  // TAVIO_TESTS_FUZZ_FUZZ_SUPPORT_H_
