// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a GIS layer against reading the same plots from a semicolon file.
//
// n points (default 1,000,000, in EPSG:28992 metres) with an id and a value
// are written once as a Plot-Plot file (id;x;y;value) and as a GeoPackage
// layer. The bench times the whole reading of each into a plot set with its
// coordinate-indexed distances, best of the rounds, and prints both times
// and their ratio.
//
// Usage: layer_reading_bench [plots] [rounds] [dir]
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "base/gdal_session.h"
#include "input/layer_reader.h"
#include "input/plot_plot_reader.h"
#include "model/plot_set.h"

namespace fs = std::filesystem;

namespace {

// A position on a 20 km square grid and a value, the same for both files.
void plotOf(std::size_t i, double& x, double& y, double& value) {
  x = 170000.0 + static_cast<double>((i * 7919) % 20000) + 0.25;
  y = 320000.0 + static_cast<double>((i * 104729) % 20000) + 0.5;
  value = static_cast<double>(i % 977) / 8.0;
}

void writeSemicolonFile(const fs::path& path, std::size_t n) {
  std::ofstream out(path);
  char line[96];
  for (std::size_t i = 0; i < n; ++i) {
    double x, y, value;
    plotOf(i, x, y, value);
    out.write(line, std::snprintf(line, sizeof line, "P%zu;%.17g;%.17g;%.17g\n", i, x, y, value));
  }
}

void writeGeoPackage(const fs::path& path, std::size_t n) {
  const tavio::GdalSession gdal;
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GPKG");
  const GDALDatasetUniquePtr dataset(
      driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
  OGRSpatialReference crs;
  crs.importFromEPSG(28992);
  OGRLayer* layer = dataset->CreateLayer("plots", &crs, wkbPoint, nullptr);
  OGRFieldDefn id("id", OFTString);
  OGRFieldDefn value_field("value", OFTReal);
  layer->CreateField(&id);
  layer->CreateField(&value_field);
  OGRFeature feature(layer->GetLayerDefn());
  dataset->StartTransaction();
  for (std::size_t i = 0; i < n; ++i) {
    double x, y, value;
    plotOf(i, x, y, value);
    feature.SetFID(OGRNullFID);
    feature.SetField(0, ("P" + std::to_string(i)).c_str());
    feature.SetField(1, value);
    feature.SetGeometryDirectly(new OGRPoint(x, y));
    if (layer->CreateFeature(&feature) != OGRERR_NONE) {
      std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(),
                   tavio::GdalSession::lastMessage().c_str());
      std::exit(1);
    }
  }
  dataset->CommitTransaction();
}

double bestSeconds(int rounds, const std::function<void()>& work) {
  double best = 1e300;
  for (int round = 0; round < rounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    work();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                              .count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t n = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1'000'000;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const fs::path dir = argc > 3 ? fs::path(argv[3]) : fs::temp_directory_path() / "tavio_layer_bench";
  fs::create_directories(dir);
  const fs::path text = dir / ("plots_" + std::to_string(n) + ".csv");
  const fs::path layer = dir / ("plots_" + std::to_string(n) + ".gpkg");
  if (!fs::exists(text)) writeSemicolonFile(text, n);
  if (!fs::exists(layer)) writeGeoPackage(layer, n);

  const double from_text = bestSeconds(rounds, [&] {
    tavio::PlotData data;
    tavio::PlotPlotReader(data).readPlotVariables(text.string(), tavio::PlotRole::kPredictor);
  });
  const double from_layer = bestSeconds(rounds, [&] {
    tavio::PlotData data;
    tavio::LayerReader reader({});
    const tavio::LayerContents contents =
        reader.read({tavio::LayerRole::kPredictor, layer.string(), std::nullopt, "id", "value"});
    tavio::PlotPlotReader(data, reader.kind()).readLayerPlots(contents, tavio::PlotRole::kPredictor);
  });
  std::printf("%zu plots: semicolon file %.3f s, GeoPackage %.3f s, ratio %.2f\n", n, from_text,
              from_layer, from_layer / from_text);
  return 0;
}
