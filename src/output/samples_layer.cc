// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/samples_layer.h"

#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <utility>

#include "base/gdal_session.h"
#include "base/logging.h"
#include "base/tavio_exception.h"
#include "model/constraint.h"
#include "model/plot.h"
#include "model/plot_set_type.h"
#include "observers/iteration_view.h"

namespace tavio {

namespace {

// Writes the plots of each sample it is given as point features in a GeoPackage. The constructor
// creates the dataset under its temporary name, with one layer, the fields and a single feature
// object that is refilled for every point. add() turns a sample into points and passes them to
// add_point(), which opens a transaction at the first feature of a batch and commits when the
// batch is full. finish() commits the rest, closes the dataset and renames the file. Ownership of
// dataset_ is also the state: finish() gives it up, so add() must not follow, and the destructor
// then has nothing to undo.
constexpr std::string_view kSuffix = ".gpkg";
constexpr std::string_view kLayerName = "samples";
// Features per transaction: large enough that commits cost little, small
// enough that the journal stays small.
constexpr std::uint64_t kFeaturesPerTransaction = 100000;

// The long form's columns, in order.
enum Column { kConstraint, kDistance, kSampleType, kRun, kPosition, kRole, kPlotId, kValue };

void addField(OGRLayer& layer, const char* name, OGRFieldType type) {
  OGRFieldDefn field(name, type);
  if (layer.CreateField(&field) != OGRERR_NONE) {
    throw TavioException("OutputWriter::init_output_streams() the field '", name,
                         "' of the samples layer could not be made!")
        .with_detail("GDAL reports: ", GdalSession::lastMessage());
  }
}

}  // namespace

// The suffix stays last: "runs.gpkg" and "runs" both become "runs.part.gpkg". The comparison is
// case-sensitive, so "runs.GPKG" becomes "runs.GPKG.part.gpkg".
std::string SamplesLayer::temporaryPath(const std::string& path) {
  std::string stem = path;
  if (stem.ends_with(kSuffix)) stem.resize(stem.size() - kSuffix.size());
  return stem + ".part" + std::string(kSuffix);
}

// temporary_path_ is computed from path_, not from the moved-from argument, so path_ must stay
// declared before it in the class.
SamplesLayer::SamplesLayer(std::string path, CoordinateKind kind,
                           const std::optional<SpatialReference>& crs)
    : path_(std::move(path)), temporary_path_(temporaryPath(path_)) {
  const GdalSession gdal;
  // The exception is built when the lambda is called, so that lastMessage() is read after the GDAL
  // call that failed.
  const auto cannot_open = [this]() {
    return TavioException("OutputWriter::init_output_streams() '", path_, "' could not be opened!")
        .with_detail("GDAL could not create '", temporary_path_,
                     "': ", GdalSession::lastMessage());
  };
  std::error_code ignored;
  // A run killed outright runs no destructor and can leave this file behind. A missing file is no
  // error, and the error code keeps a failed removal from throwing.
  std::filesystem::remove(temporary_path_, ignored);
  // The user agreed to replace the file, as the other result files are
  // emptied now; a run that fails leaves no GeoPackage of an earlier run
  // beside its own files.
  std::filesystem::remove(path_, ignored);
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GPKG");
  if (driver == nullptr) throw cannot_open();
  // Zero width, height and bands with GDT_Unknown ask for a dataset of vector layers, without a
  // raster.
  dataset_.reset(driver->Create(temporary_path_.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
  if (!dataset_) throw cannot_open();
  OGRSpatialReference reference;
  bool has_crs = true;
  if (crs) {
    reference.importFromWkt(crs->wkt.c_str());
    // Degrees are written as they are; planar metres are divided by this factor. With 0.3048
    // metres per unit, x = 304.8 is written as 1000.
    metres_per_unit_ = kind == CoordinateKind::kLonLat ? 1 : crs->metres_per_unit;
  } else if (kind == CoordinateKind::kLonLat) {
    reference.importFromEPSG(4326);
  } else {
    has_crs = false;
  }
  // Declares x as longitude or easting even where the authority puts latitude first, as EPSG:4326
  // does. This matches the x, y order of the points made in add_point().
  reference.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  // The dataset owns the layer, so layer_ is a plain pointer that is valid only while the dataset
  // is open.
  layer_ = dataset_->CreateLayer(std::string(kLayerName).c_str(), has_crs ? &reference : nullptr,
                                 wkbPoint, nullptr);
  if (layer_ == nullptr) throw cannot_open();
  // Fields are numbered from 0 in the order they are created, and add_point() addresses them by
  // the Column values. A new or moved field must change in both places.
  addField(*layer_, "constraint", OFTInteger);
  addField(*layer_, "distance", OFTReal);
  addField(*layer_, "sample_type", OFTString);
  addField(*layer_, "run", OFTInteger);
  addField(*layer_, "position", OFTInteger);
  addField(*layer_, "role", OFTString);
  addField(*layer_, "plot_id", OFTString);
  addField(*layer_, "value", OFTReal);
  // Made after the last field, since the feature takes its set of fields from the layer's
  // definition.
  feature_ = std::make_unique<OGRFeature>(layer_->GetLayerDefn());
}

SamplesLayer::~SamplesLayer() {
  if (!dataset_) return;
  // Not finished: the run ended early, and its GeoPackage is not kept.
  const GdalSession gdal;
  // The feature refers to the layer's definition, so it goes before the dataset. The file is
  // removed only once the dataset is closed.
  feature_.reset();
  dataset_.reset();
  std::error_code ignored;
  std::filesystem::remove(temporary_path_, ignored);
}

void SamplesLayer::add(const IterationView& view, std::uint16_t run) {
  const GdalSession gdal;
  const std::vector<const Plot*>& predictors = view.getSelectedPlots(PlotRole::kPredictor);
  if (view.getPlotSetType() == PlotSetType::kPlotBuffer) {
    int position = 0;
    for (const Plot* plot : predictors) {
      add_point(view, run, ++position, "plot", plot->getId(), plot->getX(), plot->getY(),
                plot->getResponseVariable(0).getValue());
    }
    return;
  }
  // The k-th predictor plot with the k-th response plot, as in the fit.
  const std::vector<const Plot*>& responses = view.getSelectedPlots(PlotRole::kResponse);
  // Plots beyond the shorter list have no partner and are left out: 5 predictors and 3 responses
  // give 3 pairs, hence 6 points.
  const std::size_t pairs = std::min(predictors.size(), responses.size());
  for (std::size_t k = 0; k < pairs; ++k) {
    const Plot& predictor = *predictors[k];
    const Plot& response = *responses[k];
    // Both points of a pair get the same 1-based position, by which they can be matched again.
    const int position = static_cast<int>(k + 1);
    add_point(view, run, position, "predictor", predictor.getId(), predictor.getX(),
              predictor.getY(), predictor.getPredictorVariable(0).getValue());
    add_point(view, run, position, "response", response.getId(), response.getX(), response.getY(),
              response.getResponseVariable(0).getValue());
  }
}

void SamplesLayer::add_point(const IterationView& view, std::uint16_t run, int position,
                             const char* role, const std::string& plot_id, double x, double y,
                             double value) {
  if (in_transaction_ == 0 && dataset_->StartTransaction() != OGRERR_NONE) fail_writing();
  const DistanceConstraint& constraint = *view.getConstraint();
  OGRFeature& feature = *feature_;
  // CreateFeature() stores the new id in the feature. Without this reset the reused feature would
  // carry the id of the previous point.
  feature.SetFID(OGRNullFID);
  feature.SetField(kConstraint, static_cast<int>(view.getConstraintNumber()));
  feature.SetField(kDistance, constraint.getDistance());
  feature.SetField(kSampleType, constraint.getSampleType() == INSIDE ? "INSIDE" : "OUTSIDE");
  feature.SetField(kRun, static_cast<int>(run));
  feature.SetField(kPosition, position);
  feature.SetField(kRole, role);
  feature.SetField(kPlotId, plot_id.c_str());
  feature.SetField(kValue, value);
  // The feature takes ownership of the new point and frees the one it held before.
  feature.SetGeometryDirectly(new OGRPoint(x / metres_per_unit_, y / metres_per_unit_));
  if (layer_->CreateFeature(&feature) != OGRERR_NONE) fail_writing();
  if (++in_transaction_ == kFeaturesPerTransaction) commit();
}

void SamplesLayer::commit() {
  if (in_transaction_ == 0) return;
  in_transaction_ = 0;
  if (dataset_->CommitTransaction() != OGRERR_NONE) fail_writing();
}

void SamplesLayer::finish() {
  const GdalSession gdal;
  // If this throws, dataset_ is still held, and the destructor closes it and removes the temporary
  // file.
  commit();
  feature_.reset();
  // Closing writes what is left; only then may the file take its name.
  CPLErrorReset();
  // release() comes first so that the dataset is not closed a second time by its pointer. Whether
  // closing worked is read from GDAL's error state, which was cleared just before.
  GDALClose(GDALDataset::ToHandle(dataset_.release()));
  std::error_code renamed;
  if (CPLGetLastErrorType() < CE_Failure) std::filesystem::rename(temporary_path_, path_, renamed);
  if (CPLGetLastErrorType() >= CE_Failure || renamed) {
    std::error_code ignored;
    // The destructor no longer acts once dataset_ is released, so the temporary file has to be
    // removed here.
    std::filesystem::remove(temporary_path_, ignored);
    throw TavioException("OutputWriter::write_samples_layer() '", path_, "' could not be written!")
        .with_detail(renamed ? "'" + temporary_path_ + "' could not be renamed: " + renamed.message()
                             : "GDAL reports: " + GdalSession::lastMessage());
  }
  Logging::debug("OutputWriter::write_samples_layer() '", path_, "' DONE.");
}

void SamplesLayer::fail_writing() const {
  throw TavioException("OutputWriter::write_samples_layer() '", path_, "' could not be written!")
      .with_detail("GDAL reports: ", GdalSession::lastMessage());
}

}  // namespace tavio
