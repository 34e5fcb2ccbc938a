// SPDX-License-Identifier: GPL-3.0-or-later
// LayerReader reads the plots of a GIS point layer (any vector format GDAL
// opens: GeoPackage, Shapefile, GeoJSON, FlatGeobuf, CSV with X/Y or WKT
// columns) into positions whose distances the run can measure. The layers'
// coordinate reference systems decide what the coordinates mean:
// - a geographic CRS gives longitude and latitude on WGS84 (the points are
//   transformed when the datum is another), measured geodesically in metres;
// - a projected CRS gives planar coordinates, converted to metres when its
//   linear unit is another;
// - a layer without a CRS is read as the Coordinates setting says, with a
//   WARNING, since nothing in the file says what its numbers mean.
// The run's CRS is Target_CRS when given, else that of the first layer with
// a CRS, and every later layer is reprojected to it, so that all plots of a
// run lie in one CRS. A Coordinates setting that contradicts that CRS is a
// fault naming both.
//
// A feature that is not one point, has no geometry or an empty id, and a
// value field without a number, end the run naming the layer, the feature
// and the field, with a TavioException whose text opens with
// "InputReader::read_layer() ". GDAL's own messages go into the details,
// never to the console.
#ifndef TAVIO_INPUT_LAYER_READER_H_
#define TAVIO_INPUT_LAYER_READER_H_

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "input/layer_source.h"
#include "model/coordinate_kind.h"
#include "model/spatial_reference.h"

class OGRSpatialReference;

namespace tavio {

struct LayerReaderOptions {
  // PlotSet/Target_CRS as written (EPSG:3035, WKT, PROJ text); absent, the
  // first layer with a CRS gives the run's CRS.
  std::optional<std::string> target_crs;
  // PlotSet/Coordinates when the configuration gives it.
  std::optional<CoordinateKind> coordinates;
};

// One plot of a layer, its coordinates in the run's CRS: longitude and
// latitude on WGS84, or planar metres.
struct LayerPlot {
  std::string id;
  double x = 0;
  double y = 0;
  // The Value_Field's number; 0 for a layer without one.
  double value = 0;
};

// A layer as read, with what the run record tells of it.
struct LayerContents {
  LayerSource source;
  std::string layer_name;
  std::size_t features = 0;
  // The layer's own CRS ("EPSG:4326" and its WKT); empty when it has none.
  std::string crs_authority;
  std::string crs_wkt;
  // Every feature's plot, in the layer's order.
  std::vector<LayerPlot> plots;
};

class LayerReader {
 public:
  explicit LayerReader(LayerReaderOptions options);
  LayerReader(const LayerReader&) = delete;
  LayerReader& operator=(const LayerReader&) = delete;
  ~LayerReader();

  // Reads every feature of the layer `source` names. Throws a
  // TavioException when the file or layer cannot be opened (naming the
  // layers the file has), a field is missing, a feature is faulty, the
  // layer holds no feature, or its CRS cannot be brought to the run's; a
  // Target_CRS that GDAL does not understand gets the invalid-value message
  // of the tag.
  LayerContents read(const LayerSource& source);

  // What the plots' coordinates are: set by the first layer read with a CRS
  // (or Target_CRS), else the Coordinates setting, else planar.
  CoordinateKind kind() const;
  // The CRS of the plots' coordinates, once a layer with a CRS was read.
  const std::optional<SpatialReference>& spatialReference() const;

 private:
  struct Crs;
  // The run's CRS for a layer whose own CRS is `layer_crs` (null: none),
  // fixed by the first call with a CRS; null while no CRS is known.
  const Crs* run_crs(const OGRSpatialReference* layer_crs);

  LayerReaderOptions options_;
  std::unique_ptr<Crs> run_crs_;
  std::optional<SpatialReference> spatial_reference_;
};

}  // namespace tavio

#endif  // TAVIO_INPUT_LAYER_READER_H_
