// SPDX-License-Identifier: GPL-3.0-or-later
// Shared set-up of the reader fuzz targets. Each target hands the fuzzer's
// bytes to the real reading code as files on disk, exactly as a run reads
// them: the files live in a private temporary directory (removed at exit),
// the console output of ERROR lines goes to /dev/null to keep the fuzzer
// fast, and the log file is kept from growing without bound. This file's
// LLVMFuzzerInitialize does the set-up for every target.
//
// The log is opened on "tavio23.log" in the working directory when the
// target starts, so start a target in a scratch directory (as
// scripts/run-fuzz does) to keep its log out of the source tree.
#ifndef TAVIO_TESTS_FUZZ_FUZZ_SUPPORT_H_
#define TAVIO_TESTS_FUZZ_FUZZ_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "support/distance_list.h"
#include "support/distance_list_extras.h"
#include "model/plot_set.h"

namespace tavio::fuzz {

// Called once per input: splits the fuzzer's bytes at kSeparator into one
// piece per name (missing pieces are empty; everything after the last
// expected separator stays in the last piece), writes piece i byte for byte
// to the file names[i] in the private directory and returns the files'
// absolute paths. It also restarts the log when it has grown past the
// logging's restart size, so a long fuzzing run never fills the disk.
inline constexpr std::string_view kSeparator = "|||\n";
std::vector<std::string> write_input_files(const std::uint8_t* data, std::size_t size,
                                           std::initializer_list<std::string_view> names);

// Runs the sampler's exclusion step around the set's first plot for both
// sample types at each threshold and stops the process (invariant_broken)
// unless it deselects exactly what its definition over the set's distance
// list says: for every entry (A, B) with distance <= d (OUTSIDE) or >= d
// (INSIDE), B when the taken plot has A's id, else A when it has B's id.
void check_exclusion(PlotSet& set, std::initializer_list<double> thresholds);

// Calls f with the entries of the set's distances, as a pair list: the list
// itself for a pair list, else every two plots (a matrix read row by row, or
// coordinates).
template <typename F>
void with_pairs(const PlotSet& set, F&& f) {
  if (const auto* pairs = dynamic_cast<const DistanceList*>(set.getDistances())) {
    f(*pairs);
  } else {
    f(AllPairs(*set.getPlots(), *set.getDistances()));
  }
}

// Stops the process with a message on standard error when a reading that
// reported success left the model in a state the analysis cannot use; the
// fuzzer records the input as a crash.
[[noreturn]] void invariant_broken(std::string_view what);

}  // namespace tavio::fuzz

#endif  // TAVIO_TESTS_FUZZ_FUZZ_SUPPORT_H_
