// SPDX-License-Identifier: GPL-3.0-or-later
// PlotIdFields writes the plot columns of the raw file: the ids of the
// selected plots, one field each. A raw line holds dozens of them, and
// appending each id string on its own costs more than the rest of the line;
// so the ids of a plot list are laid out once in slots of 16 bytes, and each
// field is one fixed-size copy from a small table. A list with an id of 16
// bytes or more is written id by id.
#ifndef TAVIO_OUTPUT_PLOT_ID_FIELDS_H_
#define TAVIO_OUTPUT_PLOT_ID_FIELDS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tavio {

class Plot;
class PlotList;

class PlotIdFields {
 public:
  // Appends the id of each of `plots` (plots of `list`) followed by ",".
  void append(std::string& line, const PlotList& list, const std::vector<const Plot*>& plots);
  // Appends "P_" predictor id "/R_" response id "," for the first `pairs`
  // plots of `predictors` (of `predictor_list`) and `responses` (of
  // `response_list`), pair by pair.
  void append_pairs(std::string& line, const PlotList& predictor_list,
                    const std::vector<const Plot*>& predictors, const PlotList& response_list,
                    const std::vector<const Plot*>& responses, std::size_t pairs);

 private:
  static constexpr std::size_t kSlotBytes = 16;
  // An id of at most kSlotBytes - 1 bytes and, in the last byte, its length.
  using Slot = std::array<char, kSlotBytes>;
  // The slots of one plot list by stable plot number; empty when an id does
  // not fit.
  struct Table {
    const PlotList* list = nullptr;
    std::size_t size = 0;
    bool fits = false;
    std::vector<Slot> slots;
  };

  // The table of `list`, laid out again when it was made for another list.
  // The ids of a list never change once it is read.
  Table& table_for(const PlotList& list);
  // Copies the slot's id to `out`, which has room for kSlotBytes more bytes;
  // returns the end of the id.
  static char* copy_id(char* out, const Slot& slot);

  // Plot-Buffer data has one list, Plot-Plot data two.
  std::array<Table, 2> tables_;
};

}  // namespace tavio

#endif  // TAVIO_OUTPUT_PLOT_ID_FIELDS_H_
