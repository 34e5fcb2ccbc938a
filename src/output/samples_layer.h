// SPDX-License-Identifier: GPL-3.0-or-later
// SamplesLayer writes the samples' long form (see result_sink.h) as a
// GeoPackage of points, one per plot of every reported sample, at the
// plot's position, so that the samples can be mapped in a GIS. The points
// are in the CRS of the layers the plots came from (or Target_CRS); plots
// from data files get WGS84 for longitude and latitude and no CRS else.
//
// The file is written under a temporary name beside its own and renamed
// when complete, so that a GeoPackage of that name is always whole; until
// then the features go in in large transactions. A writer that is destroyed
// before finish() (a fault ends the run) removes the temporary file.
#ifndef TAVIO_OUTPUT_SAMPLES_LAYER_H_
#define TAVIO_OUTPUT_SAMPLES_LAYER_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "model/coordinate_kind.h"
#include "model/spatial_reference.h"

class GDALDataset;
class OGRFeature;
class OGRLayer;

namespace tavio {

class IterationView;

class SamplesLayer {
 public:
  // Removes an earlier file at `path` and creates the GeoPackage under its
  // temporary name; plots' coordinates are of `kind`, in `crs` when given.
  // Throws the result files' could-not-be-opened TavioException when GDAL
  // cannot create it.
  SamplesLayer(std::string path, CoordinateKind kind, const std::optional<SpatialReference>& crs);
  SamplesLayer(const SamplesLayer&) = delete;
  SamplesLayer& operator=(const SamplesLayer&) = delete;
  ~SamplesLayer();

  // The temporary name of the GeoPackage at `path`.
  static std::string temporaryPath(const std::string& path);

  // The points of the view's current sample, its run numbered `run`.
  // Throws a could-not-be-written TavioException when GDAL refuses one.
  void add(const IterationView& view, std::uint16_t run);
  // Commits, closes and renames the file to its name; throws a
  // could-not-be-written TavioException when any of it fails.
  void finish();

 private:
  void add_point(const IterationView& view, std::uint16_t run, int position, const char* role,
                 const std::string& plot_id, double x, double y, double value);
  [[noreturn]] void fail_writing() const;
  void commit();

  std::string path_;
  std::string temporary_path_;
  // Metres per unit of the CRS, by which the plots' planar metres are
  // divided; 1 for longitude and latitude.
  double metres_per_unit_ = 1;
  std::unique_ptr<GDALDataset> dataset_;
  OGRLayer* layer_ = nullptr;
  std::unique_ptr<OGRFeature> feature_;
  std::uint64_t in_transaction_ = 0;
};

}  // namespace tavio

#endif  // TAVIO_OUTPUT_SAMPLES_LAYER_H_
