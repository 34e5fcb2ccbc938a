// SPDX-License-Identifier: GPL-3.0-or-later
// A PlotList holds and owns the plots of one plot set, and it alone keeps
// their order and their selected flags. Its order is the order of insertion
// until the sampler shuffles it in place (swapPositions); the shuffled order
// persists. Each plot also keeps its stable number, the position at which it
// was added, so that distance indexes and plot selections can name plots
// independently of the current order. The selected flags lie together in the
// list, by stable number, so that a new sample touches none of the plots.
// Since every change of a flag or of the order goes through the list, it
// remembers its selected plots in order and hands them out without a scan.
//
// Runs on several threads sample the same plots at once through views: a
// view shares its origin's plots and ids and has an order and flags of its
// own, which costs two numbers and a bit per plot instead of a copy of the
// plots.
#ifndef TAVIO_MODEL_PLOT_LIST_H_
#define TAVIO_MODEL_PLOT_LIST_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/id_table.h"
#include "model/plot.h"
#include "model/plot_selection.h"
#include "model/sample_type.h"

namespace tavio {

class PlotList {
 public:
  PlotList() = default;
  PlotList(const PlotList&) = delete;
  PlotList& operator=(const PlotList&) = delete;

  // Makes room for `count` plots, so that adding them does not grow the
  // list on the way.
  void reserve(std::size_t count);
  // Appends and takes ownership; the plot's stable number becomes size()
  // before the call. A plot can belong to one list only.
  void add(std::unique_ptr<Plot> plot);

  // A list of the same plots for another thread's samples: it shares this
  // list's plots and ids, which must neither change nor go while it lives,
  // and has an order and selected flags of its own, starting in insertion
  // order with no plot selected. A plot's own isSelected answers for the
  // list it was added to, not for a view.
  std::unique_ptr<PlotList> makeView() const;
  // Puts the plots back in insertion order and clears every flag, so that
  // the samples that follow do not depend on the ones before.
  void restoreInsertionOrder();

  std::size_t size() const { return order_.size(); }
  // The plot at a position of the current order (below size()).
  Plot& at(std::size_t position) { return *plots()[order_[position]]; }
  const Plot& at(std::size_t position) const { return *plots()[order_[position]]; }
  // The stable number of the plot at a position of the current order.
  std::uint32_t indexAt(std::size_t position) const { return order_[position]; }
  // Hints that the plot at a position will be asked for soon.
  void prefetchPosition(std::size_t position) const { __builtin_prefetch(order_.data() + position); }
  // Exchanges the plots at two positions of the current order. Inline: the
  // sampler's shuffle calls it once for every plot it visits.
  void swapPositions(std::size_t i, std::size_t j) { exchanges().swapPositions(i, j); }
  // Moves the plots with the stable numbers `indices` (distinct) to the
  // positions from `first` on, in this order, each by one exchange with the
  // plot at its new position, as a walk that takes them one after another
  // would. The look-ups of all of them are started before the first
  // exchange, so that on a large list their cache misses overlap.
  void moveToPositions(std::size_t first, std::span<const std::uint32_t> indices);
  // The current order's arrays for a loop of many exchanges, which keeps
  // them in registers where calls through the list could not. Exchanges
  // made through it are those of swapPositions. Valid while the list keeps
  // its size and is not otherwise reordered.
  class Exchanges {
   public:
    std::uint32_t indexAt(std::size_t position) const { return order_[position]; }
    std::size_t positionOf(std::size_t index) const { return position_[index]; }
    void swapPositions(std::size_t i, std::size_t j) const {
      // Both numbers are read once, before any store, so that no store has
      // to be waited for.
      const std::uint32_t at_i = order_[i];
      const std::uint32_t at_j = order_[j];
      order_[i] = at_j;
      order_[j] = at_i;
      position_[at_j] = static_cast<std::uint32_t>(i);
      position_[at_i] = static_cast<std::uint32_t>(j);
    }

   private:
    friend class PlotList;
    Exchanges(std::uint32_t* order, std::uint32_t* position) : order_(order), position_(position) {}
    std::uint32_t* order_;
    std::uint32_t* position_;
  };
  // The list counts as reordered from this call on.
  Exchanges exchanges() {
    reordered_ = true;
    if (remembered_ == Remembered::kSetInOrder) remembered_ = Remembered::kSet;
    return Exchanges(order_.data(), position_.data());
  }
  // The position in the current order of the plot with a stable number.
  std::size_t positionOf(std::size_t index) const { return position_[index]; }
  // The plot with a stable number (below size()).
  Plot& byIndex(std::size_t index) { return *plots()[index]; }
  const Plot& byIndex(std::size_t index) const { return *plots()[index]; }

  // Whether the plot with a stable number below size() is selected.
  bool isSelected(std::size_t index) const { return selected_flags_[index]; }
  // Sets (clears) the flag of the plot with a stable number below size().
  void select(std::size_t index) { setFlag(index, true); }
  void deselect(std::size_t index) { setFlag(index, false); }
  // Sets every plot's selected flag.
  void selectAll();
  // Sets every plot's flag from the bit of its stable number; `selection`
  // must have size() plots.
  void applySelection(const PlotSelection& selection);
  // The selected flags as a selection over stable numbers.
  PlotSelection getSelection() const;
  // Leaves exactly the plots with the stable numbers `indices` selected;
  // they must be distinct and given in the current order, as a walk of the
  // list takes them. Costs the new and the previous selection's size, not
  // the list's, when only the sampler changed the list since its last call.
  void selectExactly(std::span<const std::uint32_t> indices);

  // The selected plots in the current order, built by a scan only when a
  // flag or the order changed since the last time, and from the remembered
  // stable numbers when only the selection did.
  const std::vector<const Plot*>& selectedPlots() const;
  // The stable numbers of the selected plots in the current order, on the
  // same terms.
  const std::vector<std::uint32_t>& selectedIndices() const { return selectedNumbers(); }

  // The first plot in the current order whose id is `id`, or nullptr.
  Plot* findById(std::string_view id) const;
  // Number of plots whose selected flag is set.
  int countSelected() const;

  // One value per selected plot, in the current order: that plot's response
  // (predictor) variable at `index`, which every selected plot must have.
  std::vector<double> getResponseValues(std::size_t index) const;
  std::vector<double> getPredictorValues(std::size_t index) const;
  // The same into `values`, replacing what it held and keeping its storage,
  // so that a run's iterations fill one array each without allocating.
  void getResponseValues(std::size_t index, std::vector<double>& values) const;
  void getPredictorValues(std::size_t index, std::vector<double>& values) const;

  // chooseBuffer of the first plot in the current order (every plot has the
  // same buffers); index Plot::kNoBuffer (65535) for an empty list.
  BufferChoice chooseBuffer(double distance, SampleType sample_type) const;
  std::uint16_t findBufferIndex(double distance, SampleType sample_type) const {
    return chooseBuffer(distance, sample_type).index;
  }

  // Every selected plot's id followed by ",", in the current order.
  void writeSelectedIds(std::ostream& out) const;
  // Writes "<count> Plots are selected.\n" and returns the count.
  int reportSelectedCount(std::ostream& out) const;
  // The report of every plot in the current order.
  void report(std::ostream& out) const;

 private:
  // How far `selected_numbers_` can be trusted: it holds the selected plots
  // in the current order, the selected plots in an earlier order, or
  // nothing.
  enum class Remembered { kSetInOrder, kSet, kNothing };

  void setFlag(std::size_t index, bool selected) {
    selected_flags_[index] = selected;
    remembered_ = Remembered::kNothing;
  }
  // The stable numbers of the selected plots in the current order, built by
  // a scan only when a flag or the order changed since the last time.
  const std::vector<std::uint32_t>& selectedNumbers() const;
  template <typename Value>
  void selectedValues(Value value, std::vector<double>& values) const;
  // The id of a stable number, as first_with_id_ asks for it.
  auto idOf() const {
    return [this](std::uint32_t number) -> std::string_view { return plots()[number]->getId(); };
  }

  // The plots of the list that owns them (this one, or a view's origin).
  const std::vector<std::unique_ptr<Plot>>& plots() const { return origin_->owned_; }

  // The plots by stable number; empty in a view.
  std::vector<std::unique_ptr<Plot>> owned_;
  const PlotList* origin_ = this;
  // The current order as stable numbers, and its inverse.
  std::vector<std::uint32_t> order_;
  std::vector<std::uint32_t> position_;
  // Stable number of the first plot added with each id; answers findById
  // while the list is in insertion order or the id is unique. A view asks
  // its origin's.
  IdTable first_with_id_;
  bool has_repeated_ids_ = false;
  bool reordered_ = false;
  // The selected flags by stable number.
  std::vector<bool> selected_flags_;
  // The selected plots' stable numbers as far as remembered_ says, and the
  // plots themselves when selected_plots_current_ says so.
  mutable std::vector<std::uint32_t> selected_numbers_;
  mutable Remembered remembered_ = Remembered::kSetInOrder;
  mutable std::vector<const Plot*> selected_plots_;
  mutable bool selected_plots_current_ = true;
};

}  // namespace tavio

#endif  // TAVIO_MODEL_PLOT_LIST_H_
