// SPDX-License-Identifier: GPL-3.0-or-later
// PlotObserver records, for every constraint, run and position in the
// sample, which plots were selected and their predictor and response values,
// and writes the whole plots file at the end of the run: a header line with
// one column group per recorded run (J_D_ID, J_D_P, J_D_R for Plot-Buffer
// data; J_D_ID, J_D_P, J_D_ID, J_D_R for Plot-Plot data; J the run number, D
// the constraint distance) and one data line per position.
//
// The data lives for the whole run, across all constraints. Each position is
// one packed record (two integer ids, two single-precision values) in one
// contiguous array of constraints x runs x maximum plots records, so a run of
// 65,535 iterations, 100 plots and 10 constraints fits in about 1 GB. A
// position is the rank of a selected plot among the selected plots of its set
// in the set's current order; the id stored is the integer value of the
// plot's id text (leading blanks, an optional sign, then digits; 0 without
// digits).
#ifndef TAVIO_OBSERVERS_PLOT_OBSERVER_H_
#define TAVIO_OBSERVERS_PLOT_OBSERVER_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "base/unset.h"
#include "containers/floatlist.h"
#include "model/plot_set_type.h"
#include "observers/observer.h"

namespace tavio {

class Plot;
class PlotList;

class PlotObserver {
 public:
  // Room for `maximum_plots` positions of `iterations` runs of each of
  // `constraints` constraints, all empty. Exhausted memory throws
  // std::bad_alloc after the container family's message. Progress dots of
  // write_lines go to `dots` when given.
  PlotObserver(PlotSetType type, std::uint16_t maximum_plots, std::uint16_t iterations,
               std::uint16_t constraints, std::ostream* dots);
  PlotObserver(const PlotObserver&) = delete;
  PlotObserver& operator=(const PlotObserver&) = delete;

  // Records the selected plots of the current run of the controller's
  // constraint. The first call fixes the layout from the controller's plot
  // set type (1 Plot-Buffer, else Plot-Plot). Logs and records nothing when
  // a plot set is missing, the run index is beyond the runs or the
  // constraint number beyond the constraints; logs every selected plot
  // beyond the positions (the maximum plots, and for Plot-Plot data the
  // controller's number of selected plots).
  void observe(const IterationView& view, std::uint16_t run_index);
  // The header line of the plots file, with its line end; with no
  // constraints only a log line.
  void write_header(std::ostream& out) const;
  // The data lines of the plots file, one per position, with a progress dot
  // on the console at every tenth of the positions. A recorded run without a
  // plot at a position gets an empty group; numbers are written in general
  // notation with the stream's precision.
  void write_lines(std::ostream& out) const;

  // The integer value of a plot id text, saturated to the 32-bit range.
  static std::int32_t idNumber(std::string_view id);

 private:
  struct PlotRecord {
    std::int32_t predictor_id = 0;
    std::int32_t response_id = 0;
    float predictor_value = kUnsetFloat;
    float response_value = kUnsetFloat;
  };

  bool plotBufferLayout() const;
  std::uint16_t getNumberOfRuns() const { return number_of_runs_; }
  std::size_t rowOf(std::size_t constraint_index, std::size_t run_index) const {
    return constraint_index * getNumberOfRuns() + run_index;
  }
  PlotRecord& record(std::size_t row, std::size_t position) {
    return records_[row * maximum_plots_ + position];
  }
  const PlotRecord& record(std::size_t row, std::size_t position) const {
    return records_[row * maximum_plots_ + position];
  }
  // Stores the selected plots of `plots` at positions 0 to `limit` - 1 of
  // `row` with `store`; logs each further selected plot.
  template <typename Store>
  void recordSelected(const IterationView& view, PlotRole role, std::size_t row,
                      std::size_t limit, Store store);

  // The data type, which fixes the layout.
  PlotSetType plot_set_type_;
  std::uint16_t number_of_runs_;
  std::ostream* dots_;
  std::uint16_t maximum_plots_;
  std::uint16_t number_of_constraints_;
  floatlist distances_;
  std::vector<PlotRecord> records_;
  // One flag per constraint and run: at least one plot was recorded.
  std::vector<bool> recorded_rows_;
};

}  // namespace tavio

#endif  // TAVIO_OBSERVERS_PLOT_OBSERVER_H_
