// SPDX-License-Identifier: GPL-3.0-or-later
#include "spatial/geodesic_index.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/geodesic_distance.h"
#include "spatial/geodesic_inside_candidates.h"
#include "spatial/neighbour_exclusion.h"
#include "model/plot_list.h"

namespace tavio {

namespace {

// Average number of plots per cell the bands are laid out for.
constexpr double kPlotsPerCell = 2;
// Relative and absolute (radians) widening of a cap; the rounding of the
// normals, the chords and GeographicLib's solution lie far below.
constexpr double kRelativeMargin = 1e-9;
constexpr double kAbsoluteMargin = 1e-12;
constexpr double kRadiansPerDegree = std::numbers::pi / 180;
// A squared chord above that of any two unit vectors.
constexpr double kAnyChordSquared = 5;

GeodesicIndex::Normal unitNormal(double lon, double lat) {
  const double lambda = lon * kRadiansPerDegree;
  const double phi = lat * kRadiansPerDegree;
  return {std::cos(phi) * std::cos(lambda), std::cos(phi) * std::sin(lambda), std::sin(phi)};
}

// Absolute margin (metres) beside the relative one when a pair is taken as
// nearer than d unsolved: GeographicLib's error is some nanometres.
constexpr double kSolutionMargin = 1e-6;

// The largest angle between the surface normals at two points of the WGS84
// ellipsoid whose geodesic distance is at most d: along a geodesic of
// length s the normal turns by at most s times the largest curvature of the
// surface, 1 / (b^2 / a), reached by the meridian at the equator.
double largestNormalAngle(double d) {
  const double a = wgs84EquatorialRadius();
  const double b = a * (1 - wgs84Flattening());
  const double angle = d * a / (b * b);
  return angle * (1 + kRelativeMargin) + kAbsoluteMargin;
}

// The largest angle between the normals below which two points surely lie
// nearer than d: the curve whose normals follow the great circle between
// theirs is at most the angle times the largest radius of curvature, a^2 / b
// (at the poles), long, and the geodesic is no longer. Negative when no
// angle is.
double surelyNearerAngle(double d) {
  const double a = wgs84EquatorialRadius();
  const double b = a * (1 - wgs84Flattening());
  const double angle = (d * (1 - kRelativeMargin) - kSolutionMargin) * b / (a * a);
  return angle * (1 - kRelativeMargin) - kAbsoluteMargin;
}

// The squared chord between unit vectors `angle` apart (below pi).
double chordSquaredOf(double angle) {
  const double chord = 2 * std::sin(angle / 2);
  return chord * chord;
}

// The chord bounds for d (at least 0, and a cap below pi): nothing is
// surely nearer when no positive angle is.
GeodesicIndex::ChordBounds chordBoundsFor(double angle, double d) {
  const double nearer = surelyNearerAngle(d);
  return {chordSquaredOf(angle), nearer > 0 ? chordSquaredOf(nearer) : -1};
}

}  // namespace

GeodesicIndex::GeodesicIndex(const PlotList& plots) {
  collectCoordinates(plots, lons_, lats_);
  if (size() > 0) layOutBands();
  fileIntoCells();
}

// Bands of equal height over the plots' latitudes, cut into cells about as
// wide (at the band's widest latitude) as they are high, so that there are
// about kPlotsPerCell plots per cell over the area the bands cover. No band
// has more than twice the cells its share of them, which bounds the cell
// count at three times their number plus one however narrow the bands are.
void GeodesicIndex::layOutBands() {
  const auto [min_lat, max_lat] = std::minmax_element(lats_.begin(), lats_.end());
  min_lat_ = *min_lat;
  const double height = *max_lat - min_lat_;
  const double cells = std::max(1.0, static_cast<double>(size()) / kPlotsPerCell);
  const double area = 360 * (std::sin(*max_lat * kRadiansPerDegree) -
                             std::sin(min_lat_ * kRadiansPerDegree)) / kRadiansPerDegree;
  const double side = std::sqrt(area / cells);
  rows_ = 1;
  if (height > 0 && side > 0) {
    rows_ = static_cast<std::size_t>(std::clamp(std::ceil(height / side), 1.0, cells));
    band_height_ = height / static_cast<double>(rows_);
  }
  const double most_columns = std::ceil(2 * cells / static_cast<double>(rows_));
  row_start_.assign(1, 0);
  for (std::size_t row = 0; row < rows_; ++row) {
    const double south = min_lat_ + static_cast<double>(row) * band_height_;
    const double north = south + band_height_;
    const double widest =
        south <= 0 && north >= 0
            ? 1
            : std::max(std::cos(south * kRadiansPerDegree), std::cos(north * kRadiansPerDegree));
    const double columns = side > 0 ? std::floor(360 * widest / side) : most_columns;
    row_start_.push_back(row_start_.back() +
                         static_cast<std::uint32_t>(std::clamp(columns, 1.0, most_columns)));
  }
}

// Counting sort of the plots by cell.
void GeodesicIndex::fileIntoCells() {
  const std::size_t count = size();
  if (row_start_.empty()) row_start_ = {0, 1};
  std::vector<std::uint32_t> cell_of(count);
  cell_start_.assign(row_start_.back() + 1, 0);
  for (std::size_t i = 0; i < count; ++i) {
    cell_of[i] = static_cast<std::uint32_t>(cellOf(lons_[i], lats_[i]));
    ++cell_start_[cell_of[i] + 1];
  }
  for (std::size_t c = 1; c < cell_start_.size(); ++c) cell_start_[c] += cell_start_[c - 1];
  cell_plots_.resize(count);
  cell_normals_.resize(count);
  cell_slot_.resize(count);
  std::vector<std::uint32_t> next(cell_start_.begin(), cell_start_.end() - 1);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t k = next[cell_of[i]]++;
    cell_plots_[k] = static_cast<std::uint32_t>(i);
    cell_normals_[k] = unitNormal(lons_[i], lats_[i]);
    cell_slot_[i] = k;
  }
}

std::size_t GeodesicIndex::rowOf(double lat) const {
  return neighbour_exclusion::cellAt(lat - min_lat_, band_height_, rows_);
}

std::size_t GeodesicIndex::columnOf(std::size_t row, double lon) const {
  const std::size_t columns = row_start_[row + 1] - row_start_[row];
  return neighbour_exclusion::cellAt(lon + 180, 360 / static_cast<double>(columns), columns);
}

std::size_t GeodesicIndex::cellOf(double lon, double lat) const {
  const std::size_t row = rowOf(lat);
  return row_start_[row] + columnOf(row, lon);
}

double GeodesicIndex::distance(std::size_t i, std::size_t j) const {
  return geodesicDistance(lons_[i], lats_[i], lons_[j], lats_[j]);
}

std::unique_ptr<InsideCandidates> GeodesicIndex::makeInsideCandidates(
    const PlotGroups& groups) const {
  return std::make_unique<GeodesicInsideCandidates>(*this, groups);
}

GeodesicIndex::ChordBounds GeodesicIndex::chordBounds(double d) const {
  const double angle = largestNormalAngle(d);
  if (!(d >= 0 && angle < std::numbers::pi)) return {kAnyChordSquared, -1};
  return chordBoundsFor(angle, d);
}

double GeodesicIndex::distanceAgainst(std::size_t i, std::size_t j, double d) const {
  return boundedDistance(chordSquared(normal(i), normal(j)), chordBounds(d),
                         [&] { return distance(i, j); });
}

// Every point within angle t of (lon, lat) lies within t of its latitude and,
// when the cap holds no pole, within asin(sin t / cos lat) of its longitude.
GeodesicIndex::CapRegion GeodesicIndex::regionAround(std::size_t plot, double d) const {
  const double angle = largestNormalAngle(d);
  const CapRegion whole{0, rows_ - 1, -180, 180, true, {kAnyChordSquared, -1}};
  if (!(angle < std::numbers::pi)) return whole;
  const double reach = angle / kRadiansPerDegree;
  const double lon = lons_[plot];
  const double lat = lats_[plot];
  CapRegion region{rowOf(lat - reach), rowOf(lat + reach), -180, 180, true,
                   chordBoundsFor(angle, d)};
  if (lat + reach >= 90 || lat - reach <= -90) return region;
  const double ratio = std::sin(angle) / std::cos(lat * kRadiansPerDegree);
  if (!(ratio < 1)) return region;
  const double spread = std::asin(ratio) / kRadiansPerDegree * (1 + kRelativeMargin) +
                        kAbsoluteMargin / kRadiansPerDegree;
  if (spread >= 180) return region;
  region.west = lon - spread;
  region.east = lon + spread;
  region.whole_bands = false;
  return region;
}

double GeodesicIndex::plotsIn(const CapRegion& region) const {
  double plots = 0;
  for (std::size_t row = region.first_row; row <= region.last_row; ++row) {
    forEachRun(region, row, [&](std::size_t first_cell, std::size_t last_cell) {
      plots += cell_start_[last_cell + 1] - cell_start_[first_cell];
    });
  }
  return plots;
}

template <typename F>
void GeodesicIndex::forEachCandidate(const CapRegion& region, std::size_t plot, F&& f) const {
  const Normal& taken = normal(plot);
  forEachFiled(region, [&](std::uint32_t j, const Normal& other) {
    const double chord = chordSquared(taken, other);
    if (chord > region.chords.beyond_squared) return;
    f(j, [&] { return chord < region.chords.within_squared ? 0 : distance(plot, j); });
  });
}

template class CellNeighbourIndex<GeodesicIndex>;

}  // namespace tavio
