// SPDX-License-Identifier: GPL-3.0-or-later
// What a configuration names of a GIS layer of plots: the file, the layer in
// it, and the fields that give each plot's id and value. The plots of a
// role come either from a data file or from such a layer.
#ifndef TAVIO_INPUT_LAYER_SOURCE_H_
#define TAVIO_INPUT_LAYER_SOURCE_H_

#include <optional>
#include <string>
#include <string_view>

namespace tavio {

// The plots a layer gives: Plot-Plot predictor or response plots, or the
// plots of Plot-Buffer data (their coordinates only).
enum class LayerRole { kPredictor, kResponse, kPlots };

// "Predictor_Layer", "Response_Layer" or "Plot_Layer", the element's name.
constexpr std::string_view layerElementName(LayerRole role) {
  switch (role) {
    case LayerRole::kPredictor:
      return "Predictor_Layer";
    case LayerRole::kResponse:
      return "Response_Layer";
    case LayerRole::kPlots:
      break;
  }
  return "Plot_Layer";
}

struct LayerSource {
  LayerRole role = LayerRole::kPlots;
  // Any file (or data source name) GDAL opens.
  std::string file;
  // The layer's name; absent, the file must hold exactly one layer.
  std::optional<std::string> layer;
  std::string id_field;
  // The field of the plots' values; empty for Plot_Layer.
  std::string value_field;
};

}  // namespace tavio

#endif  // TAVIO_INPUT_LAYER_SOURCE_H_
