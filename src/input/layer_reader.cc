// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/layer_reader.h"

#include <cpl_conv.h>
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <utility>

#include "base/file_fault.h"
#include "base/gdal_session.h"
#include "base/logging.h"
#include "base/tavio_exception.h"
#include "input/data_file.h"

namespace tavio {

namespace {

// Opens the faults raised while a layer is read; the blank at its end separates it from the text
// that follows.
constexpr std::string_view kReadLayer = "InputReader::read_layer() ";

// The transformation is created inside GDAL, so it is handed back through GDAL's own DestroyCT
// instead of a plain delete.
struct DestroyTransformation {
  void operator()(OGRCoordinateTransformation* transformation) const {
    OGRCoordinateTransformation::DestroyCT(transformation);
  }
};
using Transformation = std::unique_ptr<OGRCoordinateTransformation, DestroyTransformation>;

bool endsWithCsv(std::string_view file) {
  // Without this test a shorter name would make size() - 4 wrap around, and substr would throw.
  // "PLOTS.CSV" passes on as ".csv" after lowering.
  if (file.size() < 4) return false;
  std::string suffix(file.substr(file.size() - 4));
  std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return suffix == ".csv";
}

// "'a', 'b'", or "none".
template <typename Names>
std::string quotedList(const Names& names) {
  std::string text;
  for (const auto& name : names) {
    if (!text.empty()) text += ", ";
    text.append("'").append(name).append("'");
  }
  return text.empty() ? "none" : text;
}

// Needs layer_name, which chooseLayer fills in, so it is of use only after that call.
std::string layerText(const LayerContents& layer) {
  return "the layer '" + layer.layer_name + "' in file '" + layer.source.file + "'";
}

// The null argument asks for the authority of the CRS as a whole, so "EPSG" and "3035" give
// "EPSG:3035". A CRS lacking either part gives an empty text, which crsName takes as the sign to
// fall back on the name.
std::string authorityOf(const OGRSpatialReference& crs) {
  const char* name = crs.GetAuthorityName(nullptr);
  const char* code = crs.GetAuthorityCode(nullptr);
  if (name == nullptr || code == nullptr) return "";
  return std::string(name) + ":" + code;
}

std::string wktOf(const OGRSpatialReference& crs) {
  // exportToWkt allocates the buffer, and the caller has to release it with CPLFree. Starting from
  // null makes an export that yields nothing end as an empty text.
  char* text = nullptr;
  const char* const options[] = {"FORMAT=WKT2_2019", nullptr};
  crs.exportToWkt(&text, options);
  std::string wkt = text == nullptr ? "" : text;
  CPLFree(text);
  return wkt;
}

// The CRS as a user recognises it: its authority code, else its name.
std::string crsName(const OGRSpatialReference& crs) {
  const std::string authority = authorityOf(crs);
  if (!authority.empty()) return authority;
  const char* name = crs.GetName();
  return name == nullptr ? "unnamed" : name;
}

std::string kindText(CoordinateKind kind) {
  return kind == CoordinateKind::kLonLat ? "geographic (lonlat)" : "projected (planar)";
}

// Without a Layer element a file is accepted if it holds exactly one layer, so the choice never
// depends on the order of layers in the file. The returned layer belongs to the dataset and is
// valid only while that stays open.
OGRLayer& chooseLayer(GDALDataset& dataset, LayerContents& contents) {
  const LayerSource& source = contents.source;
  std::vector<std::string> names;
  for (int i = 0; i < dataset.GetLayerCount(); ++i) names.emplace_back(dataset.GetLayer(i)->GetName());
  OGRLayer* layer = nullptr;
  if (source.layer) {
    layer = dataset.GetLayerByName(source.layer->c_str());
    if (layer == nullptr) {
      throw TavioException(kReadLayer, "the file '", source.file, "' has no layer '",
                           *source.layer, "'; its layers are ", quotedList(names), "!");
    }
  } else if (names.size() == 1) {
    layer = dataset.GetLayer(0);
  } else {
    throw TavioException(kReadLayer, "the file '", source.file, "' holds ",
                         names.size() == 0 ? "no layer" : "more than one layer", "; its layers are ",
                         quotedList(names), "!")
        .with_detail("name the layer to read in the element Layer of ",
                     layerElementName(source.role));
  }
  contents.layer_name = layer->GetName();
  return *layer;
}

int fieldIndex(const OGRFeatureDefn& definition, const std::string& field,
               std::string_view element, const LayerContents& contents) {
  // OGR compares field names without regard to case and answers a negative index for an unknown
  // one.
  const int index = definition.GetFieldIndex(field.c_str());
  if (index >= 0) return index;
  std::vector<std::string> names;
  for (int i = 0; i < definition.GetFieldCount(); ++i) {
    names.emplace_back(definition.GetFieldDefn(i)->GetNameRef());
  }
  throw TavioException(kReadLayer, layerText(contents), " has no field '", field, "' (", element,
                       "); its fields are ", quotedList(names), "!");
}

// Reads only the fields it needs: a layer may have dozens.
void ignoreOtherFields(OGRLayer& layer, const std::vector<int>& used) {
  // An index of -1 in `used` matches no field, so read() can pass its "not needed" marks
  // unfiltered. The geometry is not listed and is therefore still read.
  const OGRFeatureDefn& definition = *layer.GetLayerDefn();
  std::vector<const char*> ignored;
  for (int i = 0; i < definition.GetFieldCount(); ++i) {
    if (std::find(used.begin(), used.end(), i) == used.end()) {
      ignored.push_back(definition.GetFieldDefn(i)->GetNameRef());
    }
  }
  // OGR_STYLE is OGR's special name for a feature's style string, which is not needed here either.
  // The null after it ends the list, as SetIgnoredFields expects.
  ignored.push_back("OGR_STYLE");
  ignored.push_back(nullptr);
  layer.SetIgnoredFields(ignored.data());
}

// The result refers into the feature's own geometry, so it must not be used after the feature is
// gone.
const OGRPoint& pointOf(const OGRFeature& feature, const LayerContents& contents) {
  const OGRGeometry* geometry = feature.GetGeometryRef();
  if (geometry == nullptr || geometry->IsEmpty()) {
    throw TavioException(kReadLayer, "the feature ", feature.GetFID(), " of ", layerText(contents),
                         " has no geometry!");
  }
  // Flattening drops the Z and M variants of the type, so a point with a height counts as a point.
  // A multipoint is accepted when it holds a single point, since its position is then unambiguous.
  const OGRwkbGeometryType type = wkbFlatten(geometry->getGeometryType());
  if (type == wkbPoint) return *geometry->toPoint();
  if (type == wkbMultiPoint && geometry->toMultiPoint()->getNumGeometries() == 1) {
    return *geometry->toMultiPoint()->getGeometryRef(0);
  }
  throw TavioException(kReadLayer, "the feature ", feature.GetFID(), " of ", layerText(contents),
                       " is a ", OGRGeometryTypeToName(geometry->getGeometryType()),
                       ", not one point!");
}

// A value field's number: a numeric field's value, or a text field read as
// the data files' values are.
double valueOf(const OGRFeature& feature, int index, const std::string& id,
               const LayerContents& contents, TextAfterNumbers& notes) {
  const std::string& field = contents.source.value_field;
  const auto fault = [&](std::string_view what) {
    return TavioException(kReadLayer, "the plot '", id, "' (feature ", feature.GetFID(), ") of ",
                          layerText(contents), " has ", what, " in the field '", field, "'!");
  };
  // This has to come before the number is read: OGR returns 0 for an unset or null field, and a
  // missing value would pass as a real zero.
  if (!feature.IsFieldSetAndNotNull(index)) throw fault("no value");
  const OGRFieldType type = feature.GetFieldDefnRef(index)->GetType();
  if (type == OFTInteger || type == OFTInteger64 || type == OFTReal) {
    const double value = feature.GetFieldAsDouble(index);
    if (!std::isfinite(value)) throw fault("a value that is not a finite number");
    return value;
  }
  const char* text = feature.GetFieldAsString(index);
  // Only text fields are parsed. A field of another type, such as a date, becomes nullopt and ends
  // in the same fault as a text without a number.
  const std::optional<double> value =
      type == OFTString
          ? readNumber(text, Sign::kMinusAllowed, notes, static_cast<std::size_t>(feature.GetFID()))
          : std::nullopt;
  if (!value) {
    Logging::error("InputReader::read_layer(", contents.source.file, ") malformed value: ", text);
    throw fault("no numeric value")
        .with_detail("a value field holds numbers, or texts that begin with one (a point as "
                     "decimal separator)");
  }
  return *value;
}

std::string openFaultDetail(const std::string& file) {
  // Taking an error code keeps the filesystem calls from throwing, which would replace the fault
  // being described. If the check itself fails, exists() gives false and the file is described as
  // unreadable.
  std::error_code ignored;
  if (!std::filesystem::exists(file, ignored)) return unreadable_file_detail(file);
  return "GDAL reads no vector layer from '" + std::filesystem::absolute(file, ignored).string() +
         "': " + GdalSession::lastMessage();
}

}  // namespace

// The run's CRS, and the one the plots' coordinates are given in: the same
// but for a geographic CRS on another datum than WGS84, whose points are
// transformed to WGS84 for the geodesic distances.
struct LayerReader::Crs {
  // The CRS as chosen, by Target_CRS or the first layer that has one; it decides the kind and the
  // unit, while `plots` is the target of the transformations.
  OGRSpatialReference reference;
  OGRSpatialReference plots;
  CoordinateKind kind = CoordinateKind::kPlanar;
  // Length of one projected unit in metres, for instance 0.3048 for a CRS in international feet;
  // it stays 1 for a geographic CRS.
  double metres_per_unit = 1;
};

LayerReader::LayerReader(LayerReaderOptions options) : options_(std::move(options)) {}

// Defined here because Crs is a complete type only in this file, and destroying the pointer to it
// needs that.
LayerReader::~LayerReader() = default;

// Before a CRS is fixed this is the configured kind, or planar by default. The default can
// therefore turn into lonlat once a layer has been read; a configured kind cannot, as run_crs
// rejects a contradiction.
CoordinateKind LayerReader::kind() const {
  if (run_crs_) return run_crs_->kind;
  return options_.coordinates.value_or(CoordinateKind::kPlanar);
}

const std::optional<SpatialReference>& LayerReader::spatialReference() const {
  return spatial_reference_;
}

// Fixes the run's CRS at the first call that has a Target_CRS or a layer CRS to go by. Later calls
// return that same CRS whatever layer they come from, so the following layers are brought to the
// first one's coordinates. The result is null as long as neither source exists.
const LayerReader::Crs* LayerReader::run_crs(const OGRSpatialReference* layer_crs) {
  if (run_crs_ || (!options_.target_crs && layer_crs == nullptr)) return run_crs_.get();
  auto crs = std::make_unique<Crs>();
  std::string whose;
  if (options_.target_crs) {
    if (crs->reference.SetFromUserInput(options_.target_crs->c_str()) != OGRERR_NONE) {
      throw TavioException("InputReader::getTargetCrs() invalid value for tag 'Target_CRS'")
          .with_detail("GDAL reads no CRS from '", *options_.target_crs,
                       "': ", GdalSession::lastMessage(), "; give one such as EPSG:3035");
    }
    whose = "the Target_CRS";
  } else {
    // A copy, because the layer's CRS object goes away with its dataset when read() returns, while
    // the run's CRS has to last for the layers after it.
    crs->reference = *layer_crs;
    whose = "the first layer's CRS";
  }
  // Puts x first as longitude or easting. EPSG:4326 itself defines latitude first, so without this
  // getX() would yield latitudes after a transformation. It is set before the copy to `plots`,
  // which thereby inherits it.
  crs->reference.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  crs->plots = crs->reference;
  if (crs->reference.IsGeographic()) {
    crs->kind = CoordinateKind::kLonLat;
    OGRSpatialReference wgs84;
    wgs84.importFromEPSG(4326);
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    // The kind remains lonlat either way; only the target of the transformations changes.
    if (!crs->reference.IsSameGeogCS(&wgs84)) crs->plots = wgs84;
  } else if (crs->reference.IsProjected()) {
    crs->metres_per_unit = crs->reference.GetLinearUnits(nullptr);
  } else {
    throw TavioException(kReadLayer, whose, " '", crsName(crs->reference),
                         "' is neither geographic nor projected, so no distance can be measured "
                         "in it!")
        .with_detail("set PlotSet/Target_CRS to a projected CRS or to EPSG:4326");
  }
  if (options_.coordinates && *options_.coordinates != crs->kind) {
    throw TavioException(kReadLayer, "PlotSet/Coordinates '",
                         coordinateKindName(*options_.coordinates), "' contradicts ", whose, " '",
                         crsName(crs->reference), "', which is ", kindText(crs->kind), "!")
        .with_detail("a layer's CRS says what its coordinates mean; leave PlotSet/Coordinates "
                     "out, or set it to ",
                     coordinateKindName(crs->kind));
  }
  // Describes the coordinates the plots end up in, hence `plots` and not `reference`. Both members
  // are set after the last check, so a fault above leaves the reader without a half-decided CRS.
  spatial_reference_ =
      SpatialReference{authorityOf(crs->plots), wktOf(crs->plots), crs->metres_per_unit};
  run_crs_ = std::move(crs);
  return run_crs_.get();
}

// Opens the file, picks the layer and its fields, settles the CRS, and then collects all features
// before transforming their points in one call. Scaling and range checks come last, on the
// transformed coordinates. The first layer read with a CRS can fix the run's CRS, so the order of
// calls matters when no Target_CRS is given.
LayerContents LayerReader::read(const LayerSource& source) {
  Logging::debug("InputReader::read_layer(", source.file, ") ...");
  // Declared before the dataset, so it is destroyed after it.
  const GdalSession gdal;
  LayerContents contents;
  contents.source = source;
  // GDAL's CSV driver finds a WKT column by itself; coordinate columns
  // under their usual names are named here.
  const char* const csv_options[] = {"X_POSSIBLE_NAMES=X,Lon*,Easting",
                                     "Y_POSSIBLE_NAMES=Y,Lat*,Northing", "KEEP_GEOM_COLUMNS=NO",
                                     nullptr};
  // The options belong to the CSV driver and are passed only for a name ending in .csv. The
  // dataset owns the layer, its definition and its CRS, all used below by reference or pointer.
  const GDALDatasetUniquePtr dataset(GDALDataset::Open(
      source.file.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr,
      endsWithCsv(source.file) ? csv_options : nullptr, nullptr));
  if (!dataset) {
    throw TavioException(kReadLayer, "cannot open the layer file '", source.file, "'.")
        .with_detail(openFaultDetail(source.file));
  }
  OGRLayer& layer = chooseLayer(*dataset, contents);
  const OGRFeatureDefn& definition = *layer.GetLayerDefn();
  // A layer's own feature id may serve as the plots' id.
  const std::string_view fid_column = layer.GetFIDColumn();
  // A GeoPackage typically keeps its ids in a column "fid" that is not among the layer's fields,
  // so looking it up as a field would fail. If a real field has the same name, that field is used
  // instead.
  const bool id_is_fid = !fid_column.empty() && fid_column == source.id_field &&
                         definition.GetFieldIndex(source.id_field.c_str()) < 0;
  const int id_index = id_is_fid ? -1 : fieldIndex(definition, source.id_field, "Id_Field", contents);
  const int value_index = source.value_field.empty()
                              ? -1
                              : fieldIndex(definition, source.value_field, "Value_Field", contents);
  // Has to precede the loop over the features, which is where the fields are loaded.
  ignoreOtherFields(layer, {id_index, value_index});

  const OGRSpatialReference* own = layer.GetSpatialRef();
  if (own != nullptr) {
    contents.crs_authority = authorityOf(*own);
    contents.crs_wkt = wktOf(*own);
  } else if (options_.target_crs) {
    throw TavioException(kReadLayer, layerText(contents),
                         " has no CRS, so it cannot be reprojected to the Target_CRS '",
                         *options_.target_crs, "'!")
        .with_detail("give the layer its CRS in a GIS (QGIS: Layer CRS; ogr2ogr -a_srs)");
  }
  // Not null whenever `own` is not null, which is what the uses of `crs` below rely on.
  const Crs* crs = run_crs(own);
  if (own == nullptr) {
    Logging::warning(kReadLayer, layerText(contents), " has no CRS; its coordinates are read as ",
                     coordinateKindName(kind()), " (PlotSet/Coordinates), so distances are in ",
                     distanceUnit(kind()));
  }
  Transformation transformation;
  double metres_per_unit = 1;
  if (own != nullptr) {
    OGRSpatialReference layer_crs(*own);
    layer_crs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    // A layer already in the plots' CRS gets no transformation and keeps its coordinates as read.
    // Both sides use the same axis order, so that does not count as a difference.
    if (!layer_crs.IsSame(&crs->plots)) {
      transformation.reset(OGRCreateCoordinateTransformation(&layer_crs, &crs->plots));
      if (!transformation) {
        throw TavioException(kReadLayer, "the CRS '", crsName(layer_crs), "' of ",
                             layerText(contents), " cannot be transformed to '",
                             crsName(crs->plots), "'!")
            .with_detail("PROJ reports: ", GdalSession::lastMessage());
      }
    }
    metres_per_unit = crs->metres_per_unit;
  }

  std::vector<double> xs;
  std::vector<double> ys;
  std::vector<GIntBig> fids;
  TextAfterNumbers notes;
  // xs, ys, fids and contents.plots grow in step: one index means the same feature in all four.
  // The coordinates are copied out because each feature is freed before the next is read.
  for (const OGRFeatureUniquePtr& feature : layer) {
    const OGRPoint& point = pointOf(*feature, contents);
    LayerPlot plot;
    if (id_is_fid) {
      append_decimal(plot.id, feature->GetFID());
    } else if (feature->IsFieldSetAndNotNull(id_index)) {
      plot.id = feature->GetFieldAsString(id_index);
    }
    // Also catches a null or unset id field, for which plot.id was left empty.
    if (plot.id.empty()) {
      throw TavioException(kReadLayer, "the feature ", feature->GetFID(), " of ",
                           layerText(contents), " has an empty id in the field '",
                           source.id_field, "'!");
    }
    if (value_index >= 0) plot.value = valueOf(*feature, value_index, plot.id, contents, notes);
    xs.push_back(point.getX());
    ys.push_back(point.getY());
    fids.push_back(feature->GetFID());
    contents.plots.push_back(std::move(plot));
  }
  notes.warn("read_layer", source.file, ValuePlace::kFeature);
  contents.features = contents.plots.size();
  if (contents.features == 0) {
    throw TavioException(kReadLayer, layerText(contents), " holds no feature!");
  }
  // A point that cannot be transformed is marked in `transformed`.
  std::vector<int> transformed(xs.size(), TRUE);
  if (transformation) {
    // The overall result is not consulted; the marks per point let the loop below name the feature
    // that failed. Without a transformation all marks stay TRUE.
    transformation->Transform(static_cast<int>(xs.size()), xs.data(), ys.data(), nullptr,
                              transformed.data());
  }
  const bool lonlat = kind() == CoordinateKind::kLonLat;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    // Planar coordinates become metres, so 1000 in a CRS with 0.3048 metres per unit gives 304.8.
    // Degrees are left as they are, and so are the coordinates of a layer without a CRS, whose
    // factor is still 1.
    double x = xs[i] * (lonlat ? 1 : metres_per_unit);
    const double y = ys[i] * (lonlat ? 1 : metres_per_unit);
    // Brings longitudes counted from 0 to 360 into -180..180: 190 becomes -170, and 180 stays 180.
    // A layer without a CRS is not wrapped, so a longitude of 190 there fails the check below.
    if (lonlat && own != nullptr) x = std::remainder(x, 360.0);
    // The finite test also stops NaN and infinity, and the degree limits apply to lonlat runs
    // only.
    const bool usable = transformed[i] && std::isfinite(x) && std::isfinite(y) &&
                        (!lonlat || (std::abs(x) <= 180 && std::abs(y) <= 90));
    if (!usable) {
      throw TavioException(kReadLayer, "the feature ", fids[i], " of ", layerText(contents),
                           " has no position in the run's coordinates!")
          .with_detail(lonlat ? "longitude and latitude must lie within -180..180 and -90..90 "
                                "degrees"
                              : "the coordinates must be finite numbers",
                       transformation ? "; PROJ reports: " + GdalSession::lastMessage() : "");
    }
    contents.plots[i].x = x;
    contents.plots[i].y = y;
  }
  Logging::debug("InputReader::read_layer(", source.file, ") DONE.");
  return contents;
}

}  // namespace tavio
