// SPDX-License-Identifier: GPL-3.0-or-later
// The coordinate reference system of a run's plots when a GIS layer gave
// it: how the samples layer names it, and how the plots' coordinates relate
// to it. Plots hold planar coordinates in metres, so that distances are
// metres whatever the linear unit of the CRS; a coordinate of the CRS is a
// plot's coordinate divided by `metres_per_unit`.
#ifndef TAVIO_MODEL_SPATIAL_REFERENCE_H_
#define TAVIO_MODEL_SPATIAL_REFERENCE_H_

#include <string>

namespace tavio {

struct SpatialReference {
  // "EPSG:28992", or "" when the CRS has no authority code.
  std::string authority;
  // The CRS as WKT.
  std::string wkt;
  // Metres per linear unit of a projected CRS; 1 for a geographic one.
  double metres_per_unit = 1;
};

}  // namespace tavio

#endif  // TAVIO_MODEL_SPATIAL_REFERENCE_H_
