// SPDX-License-Identifier: GPL-3.0-or-later
// The extension module tavio._tavio: the library's analyse,
// run_configuration and thin for the Python package, which checks the
// user's tables and hands over plain columns. Numeric columns arrive as
// float64 arrays, read in place when they are contiguous; the run goes on
// with the interpreter's lock released, and its tables come back as numpy
// arrays in dicts. A TavioException becomes tavio.TavioError, a run stopped
// by a signal handler raises that handler's exception (KeyboardInterrupt).
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "python_control.h"
#include "observers/scale_of_effect_observer.h"
#include "result_tables.h"
#include "tavio/tavio.h"

namespace py = pybind11;

namespace tavio::python {

namespace {

// A float64 column read in place when its layout allows, else converted.
using DoubleArray = py::array_t<double, py::array::c_style | py::array::forcecast>;

// The arrays a run reads: kept alive, and the spans over them, until it ends.
class HeldArrays {
 public:
  std::span<const double> hold(const py::handle& column) {
    // ensure converts what it can, such as an integer or strided array, into a new float64 array.
    // When it cannot, it returns an empty handle and clears Python's own error, so both a failed
    // conversion and a wrong number of dimensions end in the ValueError below.
    DoubleArray array = DoubleArray::ensure(column);
    if (!array || array.ndim() != 1) throw py::value_error("a numeric column must be 1-dimensional");
    // The stored handle shares ownership of the buffer. When the vector grows it moves handles,
    // not buffers, so spans handed out earlier stay valid.
    arrays_.push_back(array);
    return {array.data(), static_cast<std::size_t>(array.size())};
  }

 private:
  // Must outlive every span that hold returned. A converted column may have no other owner than
  // this vector.
  std::vector<DoubleArray> arrays_;
};

// The ids are copied into strings, but the number columns are only views into arrays owned by
// `held`, so the result must not outlive it. A set without "values", as thinning may pass, leaves
// that span empty.
PlotColumns plot_columns(const py::dict& set, HeldArrays& held) {
  PlotColumns columns;
  columns.ids = set["ids"].cast<std::vector<std::string>>();
  columns.x = held.hold(set["x"]);
  columns.y = held.hold(set["y"]);
  if (set.contains("values")) columns.values = held.hold(set["values"]);
  return columns;
}

// Any kind other than "plot_plot" is read as Plot-Buffer data. There the `distances` span stays
// empty, and the coordinates x and y are passed instead.
AnalysisData analysis_data(const py::dict& data, HeldArrays& held) {
  const auto kind = data["kind"].cast<std::string>();
  if (kind == "plot_plot") {
    return {PlotPlotData{plot_columns(data["predictors"], held),
                         plot_columns(data["responses"], held)}};
  }
  PlotBufferData buffer;
  buffer.ids = data["ids"].cast<std::vector<std::string>>();
  buffer.x = held.hold(data["x"]);
  buffer.y = held.hold(data["y"]);
  buffer.radii = data["radii"].cast<std::vector<double>>();
  // One array per buffer radius, in the order of `radii`; the two lists are matched by position
  // and their lengths are not compared here.
  for (const py::handle column : data["predictors"]) buffer.predictors.push_back(held.hold(column));
  buffer.responses = held.hold(data["responses"]);
  return {std::move(buffer)};
}

// The settings of an analysis from the dict the package made of the
// arguments (names and values already checked there).
RunSettings run_settings(const py::dict& given, PlotSetType type) {
  RunSettings settings;
  settings.plot_set_type = type;
  settings.log_level = LogLevel::kError;
  // The casts to fixed-width integers raise on a value out of range instead of wrapping: 65535
  // iterations pass, 65536 does not.
  settings.iterations = given["iterations"].cast<std::uint16_t>();
  // None keeps the default that RunSettings starts with; the same holds for the threads below.
  if (!given["seed"].is_none()) settings.seed = given["seed"].cast<std::uint32_t>();
  // The comparisons of text here and below have no error branch: a word other than the one tested
  // selects the other value, so a misspelt "id" would pair by order. A new choice needs its own
  // test here as well as in the package.
  settings.pairing =
      given["pairing"].cast<std::string>() == "id" ? PlotPairing::kId : PlotPairing::kOrder;
  settings.coordinates = given["coordinates"].cast<std::string>() == "lonlat"
                             ? CoordinateKind::kLonLat
                             : CoordinateKind::kPlanar;
  settings.sampler.maximum_plots = given["max_plots"].cast<std::uint32_t>();
  settings.sampler.retrials = given["retrials"].cast<int>();
  settings.sampler.duplicates_allowed = given["duplicates"].cast<bool>();
  settings.sampler.unique_enforce = given["unique"].cast<bool>();
  StatisticsOptions& statistics = settings.statistics;
  statistics.report_zero_regressions = given["report_zero_regressions"].cast<bool>();
  statistics.moran = given["moran"].cast<bool>();
  statistics.moran_weights = given["moran_weights"].cast<std::string>() == "inverse_squared"
                                 ? SpatialWeights::kInverseDistanceSquared
                                 : SpatialWeights::kInverseDistance;
  statistics.scale_of_effect = given["scale_of_effect"].cast<bool>();
  // With None the switch, the order and the percentage all keep their defaults; a dict turns the
  // test on and must hold both numbers.
  if (!given["functional_stability"].is_none()) {
    const py::dict test = given["functional_stability"];
    statistics.functional_stability = true;
    statistics.maximum_order = test["max_order"].cast<std::uint16_t>();
    statistics.percentage = test["percentage"].cast<std::uint16_t>();
  }
  settings.constraints.distances = given["distances"].cast<std::vector<double>>();
  settings.constraints.multiplier = given["multiplier"].cast<double>();
  settings.constraints.sample_type =
      given["type"].cast<std::string>() == "inside" ? SampleType::INSIDE : SampleType::OUTSIDE;
  if (!given["threads"].is_none()) settings.threads = given["threads"].cast<std::uint16_t>();
  return settings;
}

template <typename T>
py::array_t<T> to_array(const std::vector<T>& values) {
  // Given no base object, the array constructor copies the values. The results therefore stay
  // valid after the ResultTables they came from is destroyed.
  return py::array_t<T>(static_cast<py::ssize_t>(values.size()), values.data());
}

py::dict raw_table(const RawColumns& raw) {
  py::dict table;
  table["constraint"] = to_array(raw.constraint);
  table["RUN"] = to_array(raw.run);
  // The entries hold pointers, so no column is copied to build the list. Only the first one spells
  // out std::pair: it fixes the element type that the bare braces after it convert to, so each
  // column listed must have the same vector type as the first.
  for (const auto& [name, column] :
       {std::pair{"M", &raw.m}, {"B", &raw.b}, {"#PLOTS", &raw.plots}, {"SST", &raw.sst},
        {"SSR", &raw.ssr}, {"SSE", &raw.sse}, {"MSE", &raw.mse}, {"F", &raw.f},
        {"R-SQUARE", &raw.r_square}, {"R", &raw.r}, {"FS_ORDER", &raw.order}}) {
    table[name] = to_array(*column);
  }
  return table;
}

py::dict moran_table(const MoranColumns& moran) {
  py::dict table;
  table["constraint"] = to_array(moran.constraint);
  table["RUN"] = to_array(moran.run);
  for (const auto& [name, column] :
       {std::pair{"#PLOTS", &moran.plots}, {"I", &moran.i}, {"E_I", &moran.expectation},
        {"VAR_I", &moran.variance}, {"Z", &moran.z}, {"P", &moran.p}}) {
    table[name] = to_array(*column);
  }
  return table;
}

// The fits per radius under the scale file's names (M_r, RR_r, AIC_r, then
// BEST), or None when the run had no scale of effect.
py::object scale_table(const ScaleColumns& scale) {
  if (scale.radii.empty()) return py::none();
  py::dict table;
  for (std::size_t r = 0; r < scale.radii.size(); ++r) {
    for (std::size_t k = 0; const char* prefix : {"M_", "RR_", "AIC_"}) {
      // `fits` is flat, with three columns per radius in the order of the prefixes. For the second
      // radius (r = 1) the columns are 3, 4 and 5, so AIC_ takes fits[5].
      table[py::str(radius_column(prefix, scale.radii[r]))] = to_array(scale.fits[3 * r + k++]);
    }
  }
  table["BEST"] = to_array(scale.best);
  return table;
}

py::dict aggregated_table(const AggregatedColumns& aggregated) {
  py::dict table;
  table["constraint"] = to_array(aggregated.constraint);
  // Names and values run in parallel, and the dict keeps the order of the names.
  for (std::size_t k = 0; k < aggregated.names.size(); ++k) {
    table[py::str(aggregated.names[k])] = to_array(aggregated.values[k]);
  }
  return table;
}

py::dict samples_table(const SampleColumns& samples) {
  py::dict table;
  table["constraint"] = to_array(samples.constraint);
  table["run"] = to_array(samples.run);
  table["position"] = to_array(samples.position);
  table["role"] = to_array(samples.role);
  table["plot"] = to_array(samples.plot);
  table["ids"] = py::make_tuple(py::cast(samples.ids[0]), py::cast(samples.ids[1]));
  table["value"] = to_array(samples.value);
  return table;
}

py::dict results(const ResultTables& tables) {
  py::list constraints;
  for (const ConstraintInfo& info : tables.constraints()) {
    constraints.append(py::make_tuple(info.name, info.inside ? "INSIDE" : "OUTSIDE",
                                      info.distance, info.multiplier));
  }
  py::dict out;
  out["constraints"] = constraints;
  out["raw"] = raw_table(tables.raw());
  out["moran"] = moran_table(tables.moran());
  // The Moran table is built even when the run computed none, so this flag is what tells the
  // caller; an absent scale table is None instead.
  out["has_moran"] = tables.hasMoran();
  out["scale"] = scale_table(tables.scale());
  out["aggregated"] = aggregated_table(tables.aggregated());
  out["samples"] = samples_table(tables.samples());
  out["warnings"] = py::cast(tables.warnings());
  out["record"] = tables.record();
  return out;
}

// Raises tavio.TavioError with the text followed by its detail; the error
// carries both as .text and .detail.
[[noreturn]] void raise_tavio_error(const TavioException& fault) {
  // The class is defined in Python and looked up when a fault occurs. All of this touches Python
  // objects, so the caller must hold the interpreter's lock.
  const py::object error_type = py::module_::import("tavio._errors").attr("TavioError");
  std::string message = fault.what();
  if (!fault.detail().empty()) message += "\n" + fault.detail();
  const py::object error = error_type(message, fault.what(), fault.detail());
  // Sets Python's error indicator, which error_already_set then takes over and carries through the
  // C++ frames to pybind11. Thrown without the indicator set, it would have no exception to carry.
  PyErr_SetObject(error_type.ptr(), error.ptr());
  throw py::error_already_set();
}

// Runs `run` with the lock released under a PythonControl, and turns its
// faults into Python exceptions.
py::dict run_with_control(bool progress, const std::function<void(ResultSink&, RunControl&)>& run) {
  ResultTables tables;
  // Python runs signal handlers on its main thread only, so the control is told whether this call
  // is on it. The lookup needs the lock and so comes before the release.
  const auto main_ident =
      py::module_::import("threading").attr("main_thread")().attr("ident").cast<unsigned long>();
  PythonControl control(
      {.progress = progress, .on_main_thread = main_ident == PyThread_get_thread_ident()});
  try {
    // The lock is released for this block only. If `run` throws, unwinding takes the lock back
    // before a catch clause starts, which lets the handlers use Python objects. Code reached from
    // `run` must take the lock itself before it does so.
    py::gil_scoped_release release;
    run(tables, control);
  } catch (const TavioException& fault) {
    control.finishProgress();
    raise_tavio_error(fault);
  } catch (const RunCancelled&) {
    control.finishProgress();
    // True means the signal handler's exception is Python's current error again, ready to be
    // thrown on. Otherwise RunCancelled itself is passed on.
    if (control.restoreException()) throw py::error_already_set();
    throw;
  }
  control.finishProgress();
  return results(tables);
}

py::dict analyse(const py::dict& data, const py::dict& given, bool progress) {
  // Declared before `analysis`, whose spans point into it, and so destroyed after it, with the
  // lock held again.
  HeldArrays held;
  const AnalysisData analysis = analysis_data(data, held);
  // Derived from the variant rather than from the caller's dict, so the settings always name the
  // kind of data held, as the library requires.
  const PlotSetType type = std::holds_alternative<PlotPlotData>(analysis.plots)
                               ? PlotSetType::kPlotPlot
                               : PlotSetType::kPlotBuffer;
  const RunSettings settings = run_settings(given, type);
  return run_with_control(progress, [&](ResultSink& sink, RunControl& control) {
    // The qualified name is needed: a plain analyse would find this wrapper first.
    tavio::analyse(analysis, settings, sink, &control);
  });
}

py::dict run_config(const std::string& path, bool progress) {
  return run_with_control(progress, [&](ResultSink& sink, RunControl& control) {
    tavio::run_configuration(path, sink, &control);
  });
}

std::vector<py::array_t<std::size_t>> thin(const py::dict& set, bool lonlat, double distance,
                                           std::uint32_t reps, std::optional<std::uint32_t> seed) {
  HeldArrays held;
  const PlotColumns plots = plot_columns(set, held);
  std::vector<std::vector<std::size_t>> samples;
  try {
    // No RunControl is involved here, so other Python threads can run meanwhile, but a signal's
    // handler waits until the call has returned.
    py::gil_scoped_release release;
    samples = tavio::thin(plots, lonlat ? CoordinateKind::kLonLat : CoordinateKind::kPlanar,
                          distance, reps, seed);
  } catch (const TavioException& fault) {
    raise_tavio_error(fault);
  }
  // A list of arrays rather than one matrix, since samples may differ in size. Each holds 0-based
  // positions in the order taken.
  std::vector<py::array_t<std::size_t>> out;
  for (const std::vector<std::size_t>& sample : samples) out.push_back(to_array(sample));
  return out;
}

}  // namespace

}  // namespace tavio::python

// The name must match the extension's file name, because Python's import looks for an init
// function built from it.
PYBIND11_MODULE(_tavio, module) {
  namespace binding = tavio::python;
  module.doc() = "Tavio's library core; use the functions of the tavio package.";
  module.attr("version") = TAVIO_VERSION;
  // The argument names are part of the interface, as callers may pass them by keyword. None has a
  // default, so the package must supply each one.
  module.def("analyse", &binding::analyse, py::arg("data"), py::arg("settings"),
             py::arg("progress"));
  module.def("run_config", &binding::run_config, py::arg("path"), py::arg("progress"));
  module.def("thin", &binding::thin, py::arg("plots"), py::arg("lonlat"), py::arg("distance"),
             py::arg("reps"), py::arg("seed"));
}
