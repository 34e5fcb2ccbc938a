// SPDX-License-Identifier: GPL-3.0-or-later
// The run record is a JSON file beside the result files that says how they
// came about: the program and its command line, when the run started and
// ended and how it ended, the seed, the configuration (path, SHA-256 and
// every setting as read), each data file (absolute path, size, SHA-256 and
// the plots read from it), and per constraint the values it used, how many
// samples it drew and ran, and its time. With the seed, the settings and the
// hashes, a run can be repeated and its inputs checked.
//
// The Controller fills the record as the run goes; the output writer writes
// it whole (never in part) as soon as the result files are open, saying the
// run is going on, and again when the run ends, saying how: completed, ended
// by an error, or interrupted by a signal. A run killed outright leaves the
// first one.
#ifndef TAVIO_OUTPUT_RUN_RECORD_H_
#define TAVIO_OUTPUT_RUN_RECORD_H_

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/setting_value.h"
#include "model/coordinate_kind.h"
#include "model/plot.h"
#include "model/sample_type.h"
#include "model/spatial_reference.h"
#include "observers/independence_distance.h"

namespace tavio {

// A GIS layer the plots came from: its name in the file, its features and
// its own CRS (authority code and WKT; empty when it has none).
struct LayerRecord {
  std::string layer;
  std::size_t features = 0;
  std::string crs_authority;
  std::string crs_wkt;
};

// What one constraint used and did.
struct ConstraintRecord {
  // The 1-based position in the configuration.
  std::uint16_t number = 0;
  double distance = 0;
  double multiplier = 0;
  SampleType sample_type = INSIDE;
  std::optional<BufferChoice> buffer;  // Plot-Buffer data only
  std::uint32_t iterations = 0;
  std::uint32_t runs = 0;  // RUNS of the aggregated file: runs with an ANOVA
  // Runs left out of the raw file and the summaries (Report_Zero_Regressions
  // no), by cause.
  std::uint32_t skipped_fewer_than_two_plots = 0;
  std::uint32_t skipped_zero_regressions = 0;
  std::uint64_t trials = 0;
  std::uint64_t duplicate_rejections = 0;
  double wall_time_s = 0;
};

// How a run ended, or that it is still going.
struct RunOutcome {
  enum class Kind { kRunning, kCompleted, kError, kInterrupted };
  Kind kind = Kind::kRunning;
  std::string error;         // kError: the fault's text
  std::string error_detail;  // kError: what the text leaves out; may be empty
  std::string signal;        // kInterrupted: the signal's name ("SIGINT"); may be empty
};

class RunRecord {
 public:
  // The start time is the time of construction.
  RunRecord();

  void setCommandLine(std::vector<std::string> arguments) { command_line_ = std::move(arguments); }
  void setSeed(std::uint32_t seed) { seed_ = seed; }
  // Takes the configuration's absolute path and SHA-256 now, while it is the
  // file the run reads.
  void setConfiguration(const std::string& path);
  void setSettings(std::vector<SettingRead> settings) { settings_ = std::move(settings); }
  void setCoordinates(CoordinateKind kind) { coordinates_ = kind; }
  // The CRS of the plots when GIS layers gave one: planar distances are
  // then metres.
  void setSpatialReference(std::optional<SpatialReference> crs) { crs_ = std::move(crs); }
  // A data file in its `role` ("Plot_Distances", ...) with the number of
  // plots read from it; its absolute path, size and SHA-256 are taken now.
  // With `layer`, the file is a GIS layer's and the record names the layer.
  void addDataFile(std::string_view role, const std::string& path, std::size_t plots,
                   std::optional<LayerRecord> layer = std::nullopt);
  void addConstraint(const ConstraintRecord& constraint) { constraints_.push_back(constraint); }
  // With the residual autocorrelation on: the constraints' Moran shares and
  // the independence distance they give (nullopt when none qualifies).
  void setIndependence(IndependenceResult independence) {
    independence_ = std::move(independence);
  }

  // The record as JSON text (with a final line end) with `outcome`; its end
  // time is now, or null while the run is going on.
  std::string text(const RunOutcome& outcome) const;
  // The same, ended now: "completed" or, with `error`, the error's text and
  // detail.
  std::string text(const std::optional<std::string>& error,
                   const std::string& error_detail = "") const;

  // The lowercase hex SHA-256 of the file at `path`, as sha256sum prints it;
  // "" when the file cannot be read.
  static std::string sha256_of_file(const std::string& path);

 private:
  struct DataFile {
    std::string role;
    std::string path;
    std::string absolute_path;
    std::uintmax_t size = 0;
    std::string sha256;
    std::size_t plots = 0;
    std::optional<LayerRecord> layer;
  };

  std::chrono::system_clock::time_point start_;
  std::string working_directory_;
  std::vector<std::string> command_line_;
  std::optional<std::uint32_t> seed_;
  std::string configuration_path_;
  std::string configuration_absolute_path_;
  std::string configuration_sha256_;
  std::vector<SettingRead> settings_;
  CoordinateKind coordinates_ = CoordinateKind::kPlanar;
  std::optional<SpatialReference> crs_;
  std::vector<DataFile> data_files_;
  std::vector<ConstraintRecord> constraints_;
  std::optional<IndependenceResult> independence_;
};

}  // namespace tavio

#endif  // TAVIO_OUTPUT_RUN_RECORD_H_
