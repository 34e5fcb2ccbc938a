// SPDX-License-Identifier: GPL-3.0-or-later
// ResultTables is the Python module's ResultSink: it keeps every piece of a
// run in plain columns (numbers as doubles with NaN for INVALID, texts as
// strings), so that the run fills it with the interpreter's lock released
// and the module turns it into numpy arrays and pandas tables afterwards.
// It holds the raw file's and the Moran file's columns, the aggregated rows,
// the scale-of-effect fits of every raw row, the samples' long form, the
// warnings and the run record. A row costs a few
// appends: a long run hands it hundreds of thousands of sample rows.
#ifndef TAVIO_PYTHON_RESULT_TABLES_H_
#define TAVIO_PYTHON_RESULT_TABLES_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output/result_sink.h"

namespace tavio {
class Plot;
struct ScaleOfEffect;
}

namespace tavio::python {

// What the constraint columns of a table say of one constraint; the rows
// name their constraint by its 1-based number.
struct ConstraintInfo {
  std::string name;
  bool inside = false;
  double distance = 0;
  double multiplier = 1;
};

// The raw file's columns but the plot ids; M and B keep all their digits.
struct RawColumns {
  std::vector<std::uint16_t> constraint;
  std::vector<std::uint16_t> run;
  std::vector<double> m, b, plots, sst, ssr, sse, mse, f, r_square, r;
  // The functional-stability order, NaN for no result.
  std::vector<double> order;
};

struct MoranColumns {
  std::vector<std::uint16_t> constraint;
  std::vector<std::uint16_t> run;
  std::vector<double> plots, i, expectation, variance, z, p;
};

// The scale-of-effect fits of every raw row: per buffer radius the slope,
// the R-square and the AIC, and the radius of least AIC, NaN where a value
// cannot be computed. Empty while no row had fits (the setting off); the
// rows before the first that had them get NaN.
struct ScaleColumns {
  std::vector<double> radii;
  // Three columns per radius, in the order of `radii`: slope, R-square, AIC.
  std::vector<std::vector<double>> fits;
  std::vector<double> best;
};

// The role of a plot in the samples' long form.
enum class SampleRole : std::uint8_t { kPredictor = 0, kResponse = 1, kPlot = 2 };

// The samples' long form; constraint and run are numbers, and a plot is
// named by its stable number in the plot list of its role, whose ids are
// kept once (a run hands over hundreds of thousands of rows, and the module
// makes the id column from the numbers without a string per row).
struct SampleColumns {
  std::vector<std::uint16_t> constraint;
  std::vector<std::uint16_t> run;
  std::vector<std::uint32_t> position;
  // A SampleRole.
  std::vector<std::uint8_t> role;
  std::vector<std::uint32_t> plot;
  std::vector<double> value;
  // The ids of the predictor and the response plot list by stable number;
  // Plot-Buffer data has its one list in both.
  std::array<std::vector<std::string>, 2> ids;
};

// The aggregated rows: the constraint of each, then its columns by name,
// in the order of the first row.
struct AggregatedColumns {
  std::vector<std::uint16_t> constraint;
  std::vector<std::string> names;
  std::vector<std::vector<double>> values;
};

class ResultTables : public ResultSink {
 public:
  void rawRow(const IterationView& iteration, std::uint16_t run) override;
  void sampleDrawn(const IterationView& iteration, std::uint16_t run) override;
  void aggregatedRow(const AggregatedRow& row) override;
  void warning(std::string_view text) override;
  void runRecord(std::string_view json) override;

  // The constraints met so far, by number - 1.
  const std::vector<ConstraintInfo>& constraints() const { return constraints_; }
  const RawColumns& raw() const { return raw_; }
  const MoranColumns& moran() const { return moran_; }
  const ScaleColumns& scale() const { return scale_; }
  const AggregatedColumns& aggregated() const { return aggregated_; }
  const SampleColumns& samples() const { return samples_; }
  const std::vector<std::string>& warnings() const { return warnings_; }
  const std::string& record() const { return record_; }
  // True once a Moran result was handed over.
  bool hasMoran() const { return has_moran_; }

 private:
  // Notes the constraint of `iteration` (or of an aggregated row) under its
  // number; returns the number.
  std::uint16_t noteConstraint(std::uint16_t number, const DistanceConstraint* constraint);
  void addMoranRow(const IterationView& iteration, std::uint16_t number, std::uint16_t run);
  // The fits of the raw row about to be added; `scale` is null for a row
  // without them.
  void addScaleRow(const ScaleOfEffect* scale);
  // Keeps the ids of the run's plot lists.
  void keepIds(const IterationView& iteration);
  // One plot of a sample, at 0-based `position`.
  void addSampleRow(std::uint16_t number, std::uint16_t run, std::size_t position,
                    SampleRole role, const Plot& plot);

  std::vector<ConstraintInfo> constraints_;
  RawColumns raw_;
  MoranColumns moran_;
  ScaleColumns scale_;
  AggregatedColumns aggregated_;
  SampleColumns samples_;
  std::vector<std::string> warnings_;
  std::string record_;
  bool has_moran_ = false;
};

}  // namespace tavio::python

#endif  // TAVIO_PYTHON_RESULT_TABLES_H_
