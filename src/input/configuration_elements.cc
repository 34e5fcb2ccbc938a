// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/configuration_elements.h"

#include <array>

namespace tavio {
namespace {

using Form = ElementForm;
using Presence = ElementPresence;

// Holds a constant table of configuration elements and answers questions about it: the whole table
// as a span, one row by its path, and the words that describe a row's form. The table is built at
// compile time and never changes, so rows, spans and pointers taken from it stay valid for the
// whole run. A compile-time check keeps the paths distinct, which lets the lookup stop at its
// first match. Row order is the order callers see. The presence value can't express conditions
// between elements, such as "exactly one of" three files; those stand only in the meaning text.
constexpr std::array kElements = std::to_array<ConfigurationElement>({
    {"Configuration/Number_Of_Iterations", Form::kInteger, "0 to 65535", Presence::kRequired,
     "samples drawn per constraint (0: none; the aggregated row then has RUNS 0)"},
    {"Configuration/Maximum_Plots_Per_Iteration", Form::kInteger, "0 to 65535",
     Presence::kRequired, "the most plots in one sample"},
    {"Configuration/Report_Zero_Regressions", Form::kFlag, "", Presence::kRequired,
     "`no`: a sample whose fitted line has intercept and slope exactly 0, or with fewer than 2 "
     "plots, is left out of the raw file and the summaries"},
    {"Configuration/DuplicateSamples/Allow", Form::kFlag, "", Presence::kRequired,
     "`no`: a sample that repeats an earlier sample of the constraint is drawn again"},
    {"Configuration/DuplicateSamples/Retrials", Form::kInteger, "", Presence::kRequired,
     "how many repeated samples are tolerated before the run stops"},
    {"Configuration/UniqueSamples/Enforce", Form::kFlag, "", Presence::kRequired,
     "`yes`: no plot may appear in two samples of a constraint; the run stops when the plots "
     "run out"},
    {"Configuration/FunctionalStability/Enable", Form::kFlag, "", Presence::kRequired,
     "run the functional-stability test"},
    {"Configuration/FunctionalStability/Maximum_Order", Form::kInteger, "1 to 5",
     Presence::kRequired, "highest polynomial order tested (read only when enabled)"},
    {"Configuration/FunctionalStability/Percentage_Of_Runs", Form::kInteger, "1 to 100",
     Presence::kRequired,
     "share of the samples, in percent, that run the test (read only when enabled)"},
    {"Configuration/FunctionalStability/Test", Form::kChoice, "`documented` or `nested`",
     Presence::kOptional,
     "how a sample's order is found: `documented` (the default) counts the higher orders whose "
     "own F lies above the 5% point of F(1, n-2); "
     "`nested` raises the order from k to k+1 while the partial F test of order k+1 against "
     "order k is significant at 5%, with the exact 5% point of F(1, n-k-2). The raw and "
     "aggregated columns keep their names (read only when enabled)"},
    {"Configuration/Statistics", Form::kFlag, "", Presence::kRequired,
     "compute the regressions and write the raw and aggregated files"},
    {"Configuration/WritePlots", Form::kFlag, "", Presence::kRequired, "write the plots file"},
    {"Configuration/Random_Seed", Form::kInteger, "0 to 4294967295", Presence::kOptional,
     "seed of the random generator; without it the clock seeds it. The seed used is always "
     "logged, so any run can be repeated with the same build"},
    {"Configuration/SpatialAutocorrelation/Enable", Form::kFlag, "", Presence::kOptional,
     "compute Moran's I of every sample's residuals (needs `Statistics` `yes`; see *Residual "
     "autocorrelation* below); off when absent"},
    {"Configuration/SpatialAutocorrelation/Weights", Form::kChoice,
     "`inverse-distance` or `inverse-distance-squared`", Presence::kOptional,
     "the weight of a pair of plots at distance d: 1/d (the default) or 1/d² (read only when "
     "enabled)"},
    {"Configuration/ScaleOfEffect/Enable", Form::kFlag, "", Presence::kOptional,
     "fit every reported sample also with the predictor of each buffer radius (Plot-Buffer "
     "data with two or more radii; `yes` with Plot-Plot data or a single radius is a "
     "configuration fault): the per-sample file `results_scale.csv` holds per radius r the "
     "slope `M_r`, `RR_r` and `AIC_r`, and `BEST`, the radius of least AIC (of equal ones the "
     "smaller); the aggregated file gets per radius `SE_BEST_r` (how often it was best) and "
     "`SE_RR_r` (its mean R-square); off when absent"},
    {"Configuration/Log_Level", Form::kChoice,
     "`DEBUG`, `INFO` or `ERROR` (or the same in lower case)", Presence::kOptional,
     "how much of the run the log `tavio23.log` traces; `DEBUG` when absent (see *The log* "
     "below)"},
    {"Configuration/Threads", Form::kInteger, "1 to 1024", Presence::kOptional,
     "how many constraints are run in parallel; when absent, as many as the processors the "
     "process may use, and the option `--threads N` wins over it. Each constraint draws from a "
     "random stream of its own, so files, console and log are the same for every number of "
     "threads"},
    {"PlotSet/Type", Form::kChoice,
     "`Plot-Buffer`, `PLOT-BUFFER`, `plot-buffer`, `Plot-Plot`, `PLOT-PLOT` or `plot-plot`",
     Presence::kRequired, "which kind of plot data is read"},
    {"PlotSet/Coordinates", Form::kChoice, "`planar` or `lonlat` (or the same in upper case)",
     Presence::kOptional,
     "what the coordinates mean: `planar` x and y (the default), or `lonlat`, longitude and "
     "latitude in degrees with geodesic distances in metres (see *Coordinates* below)"},
    {"PlotSet/Pairing", Form::kChoice, "`order` or `id` (or the same in upper case)",
     Presence::kOptional,
     "how Plot-Plot plots are paired: `order` (the default), the k-th sampled predictor plot "
     "with the k-th sampled response plot; `id`, for predictor and response measured on the "
     "same plots: only the predictor set is sampled and each of its plots is paired with the "
     "response plot of the same id. Every id must then have exactly one partner, else the run "
     "ends naming the first without one; coordinates that differ give a warning"},
    {"PlotSet/Target_CRS", Form::kText, "", Presence::kOptional,
     "a coordinate reference system as GDAL reads it (`EPSG:3035`, WKT, PROJ text) into which "
     "every layer is projected before distances are computed (layers only; a layer without a "
     "CRS cannot be projected)"},
    {"PlotSet/InputFiles/Plot_Distances", Form::kFileName, "", Presence::kRequired,
     "the distance matrix (Plot-Buffer only; exactly one of this, `Plot_Coordinates` and "
     "`Plot_Layer`)"},
    {"PlotSet/InputFiles/Plot_Coordinates", Form::kFileName, "", Presence::kRequired,
     "the plots' coordinates, one line `id;x;y` per plot, from which the distances are "
     "computed instead of taken from a matrix (Plot-Buffer only; exactly one of this, "
     "`Plot_Distances` and `Plot_Layer`)"},
    {"PlotSet/InputFiles/Plot_Layer/File", Form::kFileName, "", Presence::kRequired,
     "a point layer of the plots that GDAL reads (GeoPackage, Shapefile, GeoJSON, FlatGeobuf, "
     "CSV with geometry), from which the distances are computed (Plot-Buffer only, instead of "
     "`Plot_Distances` and `Plot_Coordinates`). Its CRS decides the distances: geodesic metres "
     "on WGS84 for a geographic one, planar metres for a projected one (other linear units are "
     "converted), the `Coordinates` setting, with a warning, for none. A feature that is not "
     "one point, or has no geometry or an empty id, ends the run naming the layer and the "
     "feature"},
    {"PlotSet/InputFiles/Plot_Layer/Layer", Form::kText, "", Presence::kOptional,
     "the layer's name; when absent the file must hold exactly one layer"},
    {"PlotSet/InputFiles/Plot_Layer/Id_Field", Form::kText, "", Presence::kRequired,
     "the field that holds the plot ids (the name of the layer's FID column takes the "
     "feature ids)"},
    {"PlotSet/InputFiles/Predictor_Variables", Form::kFileName, "", Presence::kRequired,
     "the predictor file"},
    {"PlotSet/InputFiles/Predictor_Layer/File", Form::kFileName, "", Presence::kRequired,
     "a point layer of the predictor plots (Plot-Plot only, instead of `Predictor_Variables`), "
     "read as `Plot_Layer/File` is"},
    {"PlotSet/InputFiles/Predictor_Layer/Layer", Form::kText, "", Presence::kOptional,
     "the layer's name; when absent the file must hold exactly one layer"},
    {"PlotSet/InputFiles/Predictor_Layer/Id_Field", Form::kText, "", Presence::kRequired,
     "the field that holds the plot ids (the name of the layer's FID column takes the "
     "feature ids)"},
    {"PlotSet/InputFiles/Predictor_Layer/Value_Field", Form::kText, "", Presence::kRequired,
     "the field that holds the predictor value: a numeric field gives its number, a text field "
     "is read as a number of a data file is"},
    {"PlotSet/InputFiles/Response_Variables", Form::kFileName, "", Presence::kRequired,
     "the response file"},
    {"PlotSet/InputFiles/Response_Layer/File", Form::kFileName, "", Presence::kRequired,
     "a point layer of the response plots (Plot-Plot only, instead of `Response_Variables`), "
     "read as `Plot_Layer/File` is"},
    {"PlotSet/InputFiles/Response_Layer/Layer", Form::kText, "", Presence::kOptional,
     "the layer's name; when absent the file must hold exactly one layer"},
    {"PlotSet/InputFiles/Response_Layer/Id_Field", Form::kText, "", Presence::kRequired,
     "the field that holds the plot ids (the name of the layer's FID column takes the "
     "feature ids)"},
    {"PlotSet/InputFiles/Response_Layer/Value_Field", Form::kText, "", Presence::kRequired,
     "the field that holds the response value, read as `Predictor_Layer/Value_Field` is"},
    {"PlotSet/OutputFiles/BaseName", Form::kText, "", Presence::kRequired,
     "base of the result file names; may hold a directory"},
    {"PlotSet/OutputFiles/TimeStamp", Form::kChoice, "`yes`/`YES` or `no`/`NO`",
     Presence::kRequired, "add `_MM_DD_YYYY_hh_mm_ss` to the result names"},
    {"PlotSet/OutputFiles/WritePlots_Layer", Form::kFlag, "", Presence::kOptional,
     "`yes`: also write `results_samples.gpkg`, one point per plot of every sample "
     "(constraint, distance, sample_type, run, position, role, plot_id, value) in the layers' "
     "CRS (not with a distance matrix, whose plots have no position); off when absent"},
    {"PlotSet/Constraints/Multiplier", Form::kDecimal, "", Presence::kRequired,
     "every constraint distance is multiplied by it for sampling"},
    {"PlotSet/Constraints/SampleType", Form::kChoice, "`outside`, `OUTSIDE`, `inside` or `INSIDE`",
     Presence::kRequired,
     "`OUTSIDE`: the plots of a sample lie farther apart than the distance; `INSIDE`: closer "
     "together"},
    {"PlotSet/Constraints/Distance/Value", Form::kDecimal, "", Presence::kRepeated,
     "the constraint distances, processed in file order; a value that is not a number is "
     "logged and skipped"},
});

// Compares the full paths, so rows that share only their last part, such as Plot_Layer/Layer and
// Predictor_Layer/Layer below PlotSet/InputFiles, count as different. It is constexpr because the
// static_assert below evaluates it during compilation; nothing of it has to run when the program
// starts.
constexpr bool paths_are_distinct() {
  for (std::size_t i = 0; i < kElements.size(); ++i) {
    // Starting at i + 1 keeps a row from being compared with itself, which would always report a
    // duplicate, and visits each pair once. For the last row the loop has nothing left to compare.
    for (std::size_t k = i + 1; k < kElements.size(); ++k) {
      if (kElements[i].path == kElements[k].path) return false;
    }
  }
  return true;
}
// A repeated path stops the build. Without this check a second row with the same path would still
// appear in the span, but the lookup would never return it, so its form, presence and meaning
// could differ from the row that is found.
static_assert(paths_are_distinct(), "an element is listed twice");

}  // namespace

// The span refers to the table itself and copies nothing. Because the table has static storage,
// callers may keep the span, and the string views inside its rows, as long as they like. A row
// added to the table appears here without any count to adjust, since the array takes its size from
// its initializer.
std::span<const ConfigurationElement> configuration_elements() { return kElements; }

// Scans the rows from the top and compares the whole path, with case and slashes significant.
// "Configuration/Statistics" finds its row, while "configuration/statistics",
// "Tavio/Configuration/Statistics" and "Configuration/Statistics/" find none. The time taken grows
// with the number of rows, which suits a short table.
const ConfigurationElement* find_configuration_element(std::string_view path) {
  for (const ConfigurationElement& element : kElements) {
    // The loop variable is a reference, so this is the address of the row in the table and not of
    // a copy that would end with the loop. The caller doesn't own the row and must not delete it.
    if (element.path == path) return &element;
  }
  // Reached for an unknown path, for a parent element and for an empty path, since no row has an
  // empty one. Callers have to test for nullptr before they use the result.
  return nullptr;
}

// Gives the bare word for a form, without values or presence; form_text builds on it for the forms
// other than a choice. The views refer to string literals, so they remain valid after the call.
std::string_view form_name(ElementForm form) {
  // The switch has no default label, so a compiler that warns about unhandled enumerators can
  // point here when a form is added to ElementForm. A new form without a case of its own would be
  // named "choice".
  switch (form) {
    case ElementForm::kInteger:
      return "integer";
    case ElementForm::kDecimal:
      return "decimal";
    case ElementForm::kFlag:
      return "flag";
    case ElementForm::kText:
      return "text";
    case ElementForm::kFileName:
      return "file name";
    // Leaves the switch for the return below it, which also gives the function a result on the
    // path where no case matches.
    case ElementForm::kChoice:
      break;
  }
  return "choice";
}

// Joins up to three parts in a fixed order: form word, allowed values, presence. The row of
// Configuration/Random_Seed grows from "integer" to "integer, 0 to 4294967295" and ends as
// "integer, 0 to 4294967295, optional". The row of PlotSet/OutputFiles/BaseName has no values and
// is required, so it stays "text".
std::string form_text(const ConfigurationElement& element) {
  std::string text;
  // A choice leaves the text empty here, because its list of values already shows that it is one.
  // The word "choice" therefore never appears in the result.
  if (element.form != ElementForm::kChoice) text = form_name(element.form);
  // The separator depends on what is already there: after "integer" a comma and a blank come
  // first, while for a choice the values open the text. PlotSet/Coordinates thus starts directly
  // with `planar` and not with a comma. This relies on each choice row listing its values; with an
  // empty list, an optional choice would come out as ", optional".
  if (!element.values.empty()) text.append(text.empty() ? "" : ", ").append(element.values);
  // Only optional and repeated elements get a suffix. A required element gets none, so a form text
  // without a presence note means that the element is required. The two conditions exclude each
  // other, since a row has a single presence value.
  if (element.presence == ElementPresence::kOptional) text += ", optional";
  if (element.presence == ElementPresence::kRepeated) text += ", one or more";
  return text;
}

}  // namespace tavio
