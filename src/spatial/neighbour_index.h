// SPDX-License-Identifier: GPL-3.0-or-later
// A NeighbourIndex answers the distance exclusions of a plot list from the
// plots' coordinates, without any pair list: it behaves as the full list of
// pairs (earlier plot first) whose distances its one distance function
// gives. CoordinateIndex serves planar coordinates, GeodesicIndex longitude
// and latitude.
#ifndef TAVIO_SPATIAL_NEIGHBOUR_INDEX_H_
#define TAVIO_SPATIAL_NEIGHBOUR_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/coordinate_kind.h"
#include "spatial/inside_candidates.h"
#include "model/sample_type.h"
#include "spatial/taken_plots.h"

namespace tavio {

class PlotGroups;
class PlotList;
class PlotSelection;

class NeighbourIndex {
 public:
  virtual ~NeighbourIndex() = default;

  virtual std::size_t size() const = 0;
  // The distance of the plots with stable numbers i and j; the same value
  // whichever comes first.
  virtual double distance(std::size_t i, std::size_t j) const = 0;
  // The distances among the plots with stable numbers `numbers` (k of
  // them): entry (a, b), a < b, of the k×k row-order `matrix` gets the
  // distance of numbers[a] and numbers[b], taken as distance(lower, higher)
  // as the exclusions take it; the other entries stay as they are.
  virtual void sampleDistances(std::span<const std::size_t> numbers,
                               std::span<double> matrix) const;

  // Deselects what the walk of the full pair list (entries with the earlier
  // plot first) deselects around the plot `taken` (a known plot): every
  // plot of another id whose distance to a member of the taken plot's id
  // group lies on the excluded side of d (within d for OUTSIDE, at d or
  // beyond for INSIDE), and every member that lies so from an earlier
  // member.
  virtual void exclude(const PlotGroups& groups, std::size_t taken, double d, SampleType side,
                       PlotSelection& selection) const = 0;

  // The questions of a lazy walk (NeighbourQueries) for the plot `taken`,
  // each answered as exclude() would decide it on a selection of
  // every plot. OUTSIDE at d >= 0: appends the plots deselected, possibly
  // more than once.
  virtual void appendRuledOut(const PlotGroups& groups, std::size_t taken, double d,
                              std::vector<std::uint32_t>& out) const = 0;
  // INSIDE at d >= 0: appends once each the plots left selected.
  virtual void appendKept(const PlotGroups& groups, std::size_t taken, double d,
                          std::vector<std::uint32_t>& out) const = 0;
  // Hints that the plot will be asked about soon; an index may fetch its
  // data into the cache meanwhile.
  virtual void prefetch(std::size_t) const {}
  // The candidates of an INSIDE trial, answering as exclude() with
  // `groups` would. They refer to the index and to `groups`, which must
  // outlive them.
  virtual std::unique_ptr<InsideCandidates> makeInsideCandidates(
      const PlotGroups& groups) const = 0;
  // A filing of an OUTSIDE trial's takes that answers as exclude() with
  // `groups` would, or nullptr where the index offers none. It refers to
  // the index and to `groups`, which must outlive it.
  virtual std::unique_ptr<TakenPlots> makeTakenPlots(const PlotGroups&) const { return nullptr; }
};

// The index of `plots` for coordinates of `kind`. Throws the TavioException
// kMissingCoordinatesMessage when a list of two or more plots has a plot
// without coordinates.
std::unique_ptr<NeighbourIndex> makeNeighbourIndex(const PlotList& plots, CoordinateKind kind);

// The x and y coordinates of `plots` by stable number, for an index to file.
// Throws as makeNeighbourIndex does.
void collectCoordinates(const PlotList& plots, std::vector<double>& xs, std::vector<double>& ys);

}  // namespace tavio

#endif  // TAVIO_SPATIAL_NEIGHBOUR_INDEX_H_
