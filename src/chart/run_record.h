// SPDX-License-Identifier: GPL-3.0-or-later
// What the chart reads from the run record that tavio writes beside its
// result files (<base>_run<stamp>.json for <base>_aggr<stamp>.csv): the unit
// of the distances and, per constraint, in run order, the distance, the
// sample type and the radius of the buffer whose predictor was used. Everything else in the record is
// ignored, so that the record can grow without the chart noticing. Also the
// base name that the files of one run share, which names a file's series.
#ifndef TAVIO_CHART_RUN_RECORD_H_
#define TAVIO_CHART_RUN_RECORD_H_

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/aggregated_table.h"

namespace tavio::chart {

struct RecordedConstraint {
  double distance = 0.0;
  SampleType sample_type = SampleType::kMissing;
  std::optional<double> buffer_radius;  // empty for Plot-Plot data
};

struct RunRecord {
  std::vector<RecordedConstraint> constraints;
  // "metres", "units of the coordinates", ...; empty when the record has none.
  std::string distance_unit;
};

// The name that a result file shares with the rest of its run: the file
// name without its extension and its last "_aggr" (results_aggr.csv gives
// results; a time stamp stays). A name without "_aggr" keeps its stem.
std::string result_base_name(const std::filesystem::path& aggregated);

// The record's path beside an aggregated file: the last "_aggr" of the file
// name becomes "_run" and the extension ".json". Empty when the name holds
// no "_aggr".
std::optional<std::filesystem::path> run_record_path(const std::filesystem::path& aggregated);

// Reads a record: a JSON object whose "constraints" is an array of objects
// with a number "distance", a text "sample_type" (OUTSIDE or INSIDE) and, for
// Plot-Buffer data, a number "buffer_radius"; and an optional text
// "distance_unit". source names the record in messages. Throws ChartError
// when the text is no such record.
RunRecord parse_run_record(std::string_view text, std::string_view source);

}  // namespace tavio::chart

#endif  // TAVIO_CHART_RUN_RECORD_H_
