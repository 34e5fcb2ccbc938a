// SPDX-License-Identifier: GPL-3.0-or-later
// GeodesicIndex answers the distance exclusions of a plot list whose
// coordinates are longitude and latitude in degrees, without any pair list.
// Every distance it decides by is geodesicDistance, so a pair at exactly d
// is judged as everywhere else. The plots are filed in latitude bands, each
// cut into longitude cells about as wide as the band is high, of about two
// plots per cell over the latitudes the plots span. The cells around a plot
// cover the whole spherical cap that can hold a plot within d, across the
// antimeridian and over a pole; a chord test on the plots' unit normals,
// conservative by the ellipsoid's smallest radius of curvature and a safety
// margin, passes over most of the plots there that lie beyond d before any
// geodesic is solved; a second chord test, by the largest radius of
// curvature, takes the plots surely nearer than d without one. Only pairs
// within about one percent of d of the threshold need GeographicLib. Memory
// is under a hundred bytes per plot. Its INSIDE trials keep the candidates'
// normals beside them and remember the geodesics they solve
// (GeodesicInsideCandidates).
#ifndef TAVIO_SPATIAL_GEODESIC_INDEX_H_
#define TAVIO_SPATIAL_GEODESIC_INDEX_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "spatial/cell_neighbour_index.h"

namespace tavio {

class Plot;
class PlotGroups;
class PlotList;
class PlotSelection;

class GeodesicIndex : public CellNeighbourIndex<GeodesicIndex> {
 public:
  // Squared chords between unit normals: a pair farther apart than
  // `beyond_squared` lies farther than d, one closer than `within_squared`
  // nearer than d, as computed by geodesicDistance.
  struct ChordBounds {
    double beyond_squared;
    double within_squared;
  };
  // A plot's unit normal on the sphere.
  using Normal = std::array<double, 3>;
  static double chordSquared(const Normal& a, const Normal& b) {
    const double dx = a[0] - b[0];
    const double dy = a[1] - b[1];
    const double dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
  }
  // distance(), or the stand-in infinity (0) where the squared chord
  // between the pair's normals lies beyond (within) the bounds.
  template <typename Distance>
  static double boundedDistance(double chord, const ChordBounds& bounds, Distance&& distance) {
    if (chord > bounds.beyond_squared) return std::numeric_limits<double>::infinity();
    if (chord < bounds.within_squared) return 0;
    return distance();
  }

  // Files the plots by stable number; x is the longitude (-180 to 180), y
  // the latitude (-90 to 90).
  // Throws the TavioException of Distance::calculateDistance for missing
  // coordinates when there are two or more plots and one lacks a coordinate.
  explicit GeodesicIndex(const PlotList& plots);

  std::size_t size() const override { return lons_.size(); }
  // geodesicDistance of plots i and j.
  double distance(std::size_t i, std::size_t j) const override;
  std::unique_ptr<InsideCandidates> makeInsideCandidates(const PlotGroups& groups) const override;
  // The unit normal of the plot with a stable number.
  const Normal& normal(std::size_t plot) const { return cell_normals_[cell_slot_[plot]]; }
  // The chord bounds for d, as every region and distanceAgainst use them:
  // bounds that decide nothing where d is negative or no cap holds d.
  ChordBounds chordBounds(double d) const;

  // The cells as the shared exclusion walk sees them
  // (model/neighbour_exclusion.h): the bands from first_row to last_row and
  // in each the cells whose longitudes reach into [west, east] degrees,
  // which may extend beyond -180 or 180 and then wrap; all of each band
  // when `whole_bands`. Beyond the first chord a plot lies surely farther
  // than d, within the second surely nearer.
  struct CapRegion {
    std::size_t first_row, last_row;
    double west, east;
    bool whole_bands;
    ChordBounds chords;
  };
  CapRegion regionAround(std::size_t plot, double d) const;
  // The number of plots in the region's cells.
  double plotsIn(const CapRegion& region) const;
  // f(j, distance) for every plot j of the region whose unit normal lies
  // within the region's first chord of the plot's; distance() is
  // distance(plot, j), or 0 when the second chord decides that it is below d.
  template <typename F>
  void forEachCandidate(const CapRegion& region, std::size_t plot, F&& f) const;
  // f(j, normal(j)) for every plot j of the region's cells.
  template <typename F>
  void forEachFiled(const CapRegion& region, F&& f) const;
  // distance(i, j), or the stand-in infinity (0) when the chord bounds for d
  // decide that it lies above (below) d.
  double distanceAgainst(std::size_t i, std::size_t j, double d) const;

 private:
  void layOutBands();
  void fileIntoCells();
  std::size_t rowOf(double lat) const;
  std::size_t columnOf(std::size_t row, double lon) const;
  std::size_t cellOf(double lon, double lat) const;
  // Calls f(first_cell, last_cell) for the runs of cells of `row` that the
  // region covers (one or, across the antimeridian, two).
  template <typename F>
  void forEachRun(const CapRegion& region, std::size_t row, F&& f) const;

  std::vector<double> lons_;
  std::vector<double> lats_;
  double min_lat_ = 0;
  double band_height_ = 1;
  std::size_t rows_ = 1;
  // Band r holds cells row_start_[r]..row_start_[r+1], each 360 / columns
  // degrees of longitude from -180 on.
  std::vector<std::uint32_t> row_start_;
  // Plots of cell c are cell_plots_[cell_start_[c]..cell_start_[c+1]), in
  // ascending stable number, with their unit normals beside them in the
  // same order.
  std::vector<std::uint32_t> cell_start_;
  std::vector<std::uint32_t> cell_plots_;
  std::vector<Normal> cell_normals_;
  // The position of each plot, by stable number, in the cell order above.
  std::vector<std::uint32_t> cell_slot_;
};

// Instantiated with the cell walk in geodesic_index.cc.
extern template class CellNeighbourIndex<GeodesicIndex>;

template <typename F>
void GeodesicIndex::forEachRun(const CapRegion& region, std::size_t row, F&& f) const {
  const std::size_t first = row_start_[row];
  const std::size_t last = row_start_[row + 1] - 1;
  if (region.whole_bands) {
    f(first, last);
    return;
  }
  // A range beyond the antimeridian continues from its other side.
  const double west = region.west < -180 ? region.west + 360 : region.west;
  const double east = region.east > 180 ? region.east - 360 : region.east;
  const std::size_t west_cell = first + columnOf(row, west);
  const std::size_t east_cell = first + columnOf(row, east);
  if (west_cell <= east_cell && region.west >= -180 && region.east <= 180) {
    f(west_cell, east_cell);
  } else if (west_cell <= east_cell) {
    f(first, last);  // the two ends meet in one cell
  } else {
    f(west_cell, last);
    f(first, east_cell);
  }
}

template <typename F>
void GeodesicIndex::forEachFiled(const CapRegion& region, F&& f) const {
  for (std::size_t row = region.first_row; row <= region.last_row; ++row) {
    forEachRun(region, row, [&](std::size_t first_cell, std::size_t last_cell) {
      for (std::uint32_t k = cell_start_[first_cell]; k < cell_start_[last_cell + 1]; ++k) {
        f(cell_plots_[k], cell_normals_[k]);
      }
    });
  }
}

}  // namespace tavio

#endif  // TAVIO_SPATIAL_GEODESIC_INDEX_H_
