// SPDX-License-Identifier: GPL-3.0-or-later
// The distance between two plots, and the one formula by which a planar
// distance is taken from coordinates.
#ifndef TAVIO_MODEL_DISTANCE_H_
#define TAVIO_MODEL_DISTANCE_H_

#include <cmath>
#include <ostream>
#include <string_view>

namespace tavio {

class Plot;

inline constexpr std::string_view kMissingPlotsMessage =
    "Distance::calculateDistance() Plot_1 or Plot_2 or both are not initialized.";
inline constexpr std::string_view kMissingCoordinatesMessage =
    "Distance::calculateDistance() Coordinates of Plot_1 or Plot_2 or both are not initialized.";

// The square of the Euclidean distance from (x1, y1) to (x2, y2), computed
// in double with the library power function. It overflows or underflows
// for differences beyond about 1e154 or below 1e-154, so it decides only
// where that cannot change the side of a threshold.
inline double planarDistanceSquared(double x1, double y1, double x2, double y2) {
  const double dx = x1 - x2;
  const double dy = y1 - y2;
  return std::pow(dx, 2) + std::pow(dy, 2);
}

// planarDistance for differences whose squares would overflow or underflow:
// the differences are scaled by a power of two into the normal range and
// the root scaled back, which gives the bits that the plain formula gives
// for the same points scaled into the normal range.
double scaledPlanarDistance(double x1, double y1, double x2, double y2);

// The Euclidean distance from (x1, y1) to (x2, y2): the square root of
// planarDistanceSquared wherever that is a normal number, else
// scaledPlanarDistance. Every distance taken from coordinates goes through
// it, so a pair at exactly a threshold is judged the same way everywhere and
// at every scale: points and threshold multiplied by one power of two give
// the same judgement.
inline double planarDistance(double x1, double y1, double x2, double y2) {
  // Sums at least this large lost nothing to underflow that could move a
  // rounding.
  constexpr double kLeastPlainSquare = 0x1p-900;
  const double squared = planarDistanceSquared(x1, y1, x2, y2);
  if (squared >= kLeastPlainSquare && squared <= 0x1.fffffffffffffp1023) [[likely]] {
    return std::sqrt(squared);
  }
  return scaledPlanarDistance(x1, y1, x2, y2);
}

// The distance between two plots (not owned; either may be null).
class Distance {
 public:
  Distance(double distance, Plot* plot_1, Plot* plot_2);
  // The distance is unset.
  Distance(Plot* plot_1, Plot* plot_2);

  double getDistance() const { return distance_; }
  Plot* getPlot1() const { return plot_1_; }
  Plot* getPlot2() const { return plot_2_; }

  // Comparisons by the distance value alone.
  bool operator==(const Distance& other) const { return distance_ == other.distance_; }
  bool operator<(const Distance& other) const { return distance_ < other.distance_; }
  bool operator>(const Distance& other) const { return distance_ > other.distance_; }

  // Sets the distance from the plots' coordinates (planarDistance). Throws
  // the TavioException kMissingPlotsMessage or kMissingCoordinatesMessage;
  // logs "Distance::calculateDistance() distance was already set. Will
  // overwrite!" as an error when the distance was set before.
  void calculateDistance();

  // "distance: <d> plot_1: <id|NULL> plot_2: <id|NULL>\n".
  void report(std::ostream& out) const;

 private:
  double distance_;
  Plot* plot_1_;
  Plot* plot_2_;
};

}  // namespace tavio

#endif  // TAVIO_MODEL_DISTANCE_H_
