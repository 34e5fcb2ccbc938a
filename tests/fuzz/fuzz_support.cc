// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "base/logging.h"
#include "model/constraint.h"
#include "model/distance.h"
#include "model/plot.h"
#include "model/plot_list.h"
#include "model/plot_selection.h"
#include "model/plot_set.h"

namespace tavio::fuzz {

namespace {

std::filesystem::path& private_directory() {
  static std::filesystem::path directory;
  return directory;
}

// The targets' log: "tavio23.log" in the working directory, with its
// console lines on standard output (which set_up silences), installed for
// the thread that runs the inputs.
struct FuzzLog {
  FileLogSink sink{std::string(Logging::kDefaultLogFile), &std::cout};
  Logger logger{&sink};
  Logger::Scope scope{logger};
};

FuzzLog& fuzz_log() {
  static FuzzLog log;
  return log;
}

void remove_private_directory() {
  std::error_code ignored;
  std::filesystem::remove_all(private_directory(), ignored);
}

// Creates the private directory and silences standard output.
void set_up() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tavio_fuzz_XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("tavio fuzz: mkdtemp");
    std::abort();
  }
  private_directory() = pattern;
  std::atexit(remove_private_directory);
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0 || ::dup2(null, STDOUT_FILENO) < 0) {
    std::perror("tavio fuzz: /dev/null");
    std::abort();
  }
  ::close(null);
  fuzz_log();
}

// A stat per input is cheap beside the reading; the log is restarted only
// when it is larger than the restart size.
void bound_log() {
  static const std::string log_name(Logging::kDefaultLogFile);
  struct stat status {};
  if (::stat(log_name.c_str(), &status) == 0 && status.st_size > FileLogSink::kRestartSize) {
    fuzz_log().sink.restart();
  }
}

std::vector<std::string_view> split_input(const std::uint8_t* data, std::size_t size,
                                          std::size_t parts) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> pieces;
  while (pieces.size() + 1 < parts) {
    const std::size_t at = rest.find(kSeparator);
    if (at == std::string_view::npos) break;
    pieces.push_back(rest.substr(0, at));
    rest.remove_prefix(at + kSeparator.size());
  }
  pieces.push_back(rest);
  pieces.resize(parts);
  return pieces;
}

std::string write_file(std::string_view name, std::string_view content) {
  std::string path = (private_directory() / name).string();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) {
    std::perror("tavio fuzz: writing an input file");
    std::abort();
  }
  return path;
}

// What the exclusion step around `taken` must leave of `selection`, by the
// definition walked over the distance list entry by entry.
template <typename Pairs>
PlotSelection reference_exclusion(const Pairs& distances, const Plot& taken, double d,
                                  SampleType sample_type, PlotSelection selection) {
  for (std::size_t entry = 0; entry < distances.size(); ++entry) {
    const Distance pair = distances.at(entry);
    const double distance = pair.getDistance();
    if (sample_type == OUTSIDE ? !(distance <= d) : !(distance >= d)) continue;
    if (pair.getPlot1()->getId() == taken.getId()) {
      selection.deselect(pair.getPlot2()->getIndex());
    } else if (pair.getPlot2()->getId() == taken.getId()) {
      selection.deselect(pair.getPlot1()->getIndex());
    }
  }
  return selection;
}

}  // namespace

std::vector<std::string> write_input_files(const std::uint8_t* data, std::size_t size,
                                           std::initializer_list<std::string_view> names) {
  bound_log();
  const std::vector<std::string_view> pieces = split_input(data, size, names.size());
  std::vector<std::string> paths;
  for (const std::string_view name : names) paths.push_back(write_file(name, pieces[paths.size()]));
  return paths;
}

void check_exclusion(PlotSet& set, std::initializer_list<double> thresholds) {
  const PlotList& plots = *set.getPlots();
  ExclusionSource& distances = *set.getDistances();
  const Plot& taken = plots.at(0);
  for (const double d : thresholds) {
    for (const SampleType sample_type : {INSIDE, OUTSIDE}) {
      PlotSelection selection(plots.size());
      selection.selectAll();
      selection.deselect(taken.getIndex());
      PlotSelection expected;
      with_pairs(set, [&](const auto& pairs) {
        expected = reference_exclusion(pairs, taken, d, sample_type, selection);
      });
      distances.exclude(taken.getIndex(), d, sample_type, selection);
      for (std::size_t i = 0; i < plots.size(); ++i) {
        if (selection.isSelected(i) != expected.isSelected(i)) {
          invariant_broken("an exclusion step differs from its definition");
        }
      }
    }
  }
}

void invariant_broken(std::string_view what) {
  std::fprintf(stderr, "tavio fuzz: reading succeeded but %.*s\n", static_cast<int>(what.size()),
               what.data());
  std::abort();
}

}  // namespace tavio::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tavio::fuzz::set_up();
  return 0;
}
