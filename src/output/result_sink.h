// SPDX-License-Identifier: GPL-3.0-or-later
// ResultSink receives the pieces of a run as the run makes them: every
// reported sample, every constraint's summary row, the warnings and the run
// record. The CSV result files are one sink; the R and Python interfaces'
// tables are others. A sink reads a sample through the iteration view it is
// handed, during the call only, so a sink that keeps nothing costs nothing.
//
// The samples' long form, which every front end offers in the same columns:
//   constraint, distance, sample_type, run, position, role, plot_id, value
// one row per plot of a reported sample: `constraint` the 1-based
// constraint number, `distance` its distance, `sample_type` OUTSIDE or
// INSIDE, `run` the 1-based run, `position` the 1-based position of the plot
// in the sample, `role` "predictor" and "response" (one row each for a pair;
// "plot" for the single plot of Plot-Buffer data, whose value is then its
// response), `plot_id` and its value. The order is the raw file's.
#ifndef TAVIO_OUTPUT_RESULT_SINK_H_
#define TAVIO_OUTPUT_RESULT_SINK_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "observers/observer.h"
#include "output/iteration_lines.h"

namespace tavio {

class DistanceConstraint;
class IterationView;

// The summary of one constraint: the constraint columns (CONSTR, S_TYPE,
// C_VALUE, C_MULTIP, C_MVALUE), then `columns` in file order.
struct AggregatedRow {
  std::uint16_t constraint_number = 0;
  const DistanceConstraint& constraint;
  std::span<const AggregatedColumn> columns;
};

class ResultSink {
 public:
  virtual ~ResultSink() = default;

  // A sample that is reported (not left out as a zero regression), with
  // statistics on: the raw file's line and, with Moran's I, the Moran line.
  // `run` is the 1-based run number.
  virtual void rawRow(const IterationView& /*iteration*/, std::uint16_t /*run*/) {}
  // A maker of the lines rawRow would write, for a thread of its own that
  // runs ahead of the sink (a new one per call; the call itself is made on
  // the sink's thread); null for a sink that reads the iterations itself.
  virtual std::unique_ptr<IterationLines> makeIterationLines() const { return nullptr; }
  // In place of rawRow, for a sink that gave a maker: the lines it made.
  // Such a sink's sampleDrawn then reads only the sample of its view: the
  // constraint, the buffer and the plots.
  virtual void madeLines(const MadeLines& /*lines*/) {}
  // Every sample that is reported, with statistics on or off, after rawRow:
  // the plots it holds (the plots file, the samples' long form).
  virtual void sampleDrawn(const IterationView& /*iteration*/, std::uint16_t /*run*/) {}
  // Whether sampleDrawn keeps anything, so that a thread running ahead of
  // the sink can leave out the copy of each sample it would hand on.
  virtual bool readsSamples() const { return true; }
  // After the last iteration of a constraint, with statistics on.
  virtual void aggregatedRow(const AggregatedRow& /*row*/) {}
  // The end of the run's data: the plots file is written here.
  virtual void samplesComplete() {}
  // The run was stopped through its control, after the last iteration
  // handed on: what the sink holds of the samples so far is complete.
  virtual void runInterrupted() {}
  // A WARNING line's text (without level word and stamp).
  virtual void warning(std::string_view /*text*/) {}
  // The run record, as JSON text; also after a fault, with its outcome.
  virtual void runRecord(std::string_view /*json*/) {}
};

}  // namespace tavio

#endif  // TAVIO_OUTPUT_RESULT_SINK_H_
