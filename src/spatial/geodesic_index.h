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
// is under a hundred bytes per plot.
#ifndef TAVIO_SPATIAL_GEODESIC_INDEX_H_
#define TAVIO_SPATIAL_GEODESIC_INDEX_H_

#include <array>
#include <cstddef>
#include <cstdint>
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

  // Files the plots by stable number; x is the longitude (-180 to 180), y
  // the latitude (-90 to 90).
  // Throws the TavioException of Distance::calculateDistance for missing
  // coordinates when there are two or more plots and one lacks a coordinate.
  explicit GeodesicIndex(const PlotList& plots);

  std::size_t size() const override { return lons_.size(); }
  // geodesicDistance of plots i and j.
  double distance(std::size_t i, std::size_t j) const override;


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
  // ascending stable number, with their coordinates and unit normals beside
  // them in the same order.
  std::vector<std::uint32_t> cell_start_;
  std::vector<std::uint32_t> cell_plots_;
  std::vector<double> cell_lons_;
  std::vector<double> cell_lats_;
  std::vector<std::array<double, 3>> cell_normals_;
  // The position of each plot, by stable number, in the cell order above.
  std::vector<std::uint32_t> cell_slot_;
};

}  // namespace tavio

#endif  // TAVIO_SPATIAL_GEODESIC_INDEX_H_
