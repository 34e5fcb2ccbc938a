// SPDX-License-Identifier: GPL-3.0-or-later
// The bridge between R and the library core. It turns the columns and the
// settings list that the R functions prepare into the library's plot data
// and RunSettings, collects what a run hands its sink into plain C++ columns
// (the sink touches no R object, so it may be called from any thread), and
// follows the run for R: a progress bar in interactive sessions and a clean
// stop on an interrupt. The R side turns the columns into data frames.
//
// A fault of the run comes back as a list with the element `error` (the
// documented text, then the detail on a line of its own) and, when the run
// made one, `record`; the R side raises it as a condition of class
// tavio_error. An interrupt ends the run after its current iteration and is
// passed on to R as an interrupt once every object of the run is gone.

#include <Rcpp.h>
#include <R_ext/Utils.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/unset.h"
#include "observers/scale_of_effect_observer.h"
#include "statistics/scale_fit.h"
#include "tavio/tavio.h"

namespace {

// R's NA for a value the library leaves unset or that is not a finite number.
double value_or_na(double value) {
  return tavio::isUnset(value) || !std::isfinite(value) ? NA_REAL : value;
}

std::string_view sample_type_name(tavio::SampleType type) {
  return type == tavio::SampleType::INSIDE ? "INSIDE" : "OUTSIDE";
}

// The five columns that name a constraint in every result table.
struct ConstraintColumns {
  std::vector<std::string> kind;
  std::vector<std::string> sample_type;
  std::vector<double> distance;
  std::vector<double> multiplier;
  std::vector<double> sampling_distance;

  void add(const tavio::DistanceConstraint* constraint) {
    if (constraint == nullptr) {
      kind.emplace_back("NA");
      sample_type.emplace_back("NA");
      for (std::vector<double>* column : {&distance, &multiplier, &sampling_distance}) {
        column->push_back(NA_REAL);
      }
      return;
    }
    kind.push_back(constraint->getName());
    sample_type.emplace_back(sample_type_name(constraint->getSampleType()));
    distance.push_back(value_or_na(constraint->getDistance()));
    multiplier.push_back(value_or_na(constraint->getMultiplier()));
    sampling_distance.push_back(
        value_or_na(constraint->getDistance() * constraint->getMultiplier()));
  }

  // Appends the columns to `out` under the result files' names.
  void appendTo(Rcpp::List& out, Rcpp::CharacterVector& names) const {
    const std::pair<const char*, SEXP> columns[] = {
        {"CONSTR", Rcpp::wrap(kind)},
        {"S_TYPE", Rcpp::wrap(sample_type)},
        {"C_VALUE", Rcpp::wrap(distance)},
        {"C_MULTIP", Rcpp::wrap(multiplier)},
        {"C_MVALUE", Rcpp::wrap(sampling_distance)},
    };
    for (const auto& [name, column] : columns) {
      out.push_back(column);
      names.push_back(name);
    }
  }
};

// One line of the raw table per reported sample, and its Moran line; which
// of the optional columns the caller keeps is decided on the R side, which
// knows the settings.
struct RawColumns {
  std::vector<int> run;
  ConstraintColumns constraint;
  std::vector<double> m, b;
  std::vector<int> plots;
  std::vector<double> sst, ssr, sse, mse, f, r_square, r;
  std::vector<int> functional_stability_order;
  std::vector<double> moran_i, moran_expectation, moran_variance, moran_z, moran_p;

  void add(const tavio::IterationView& view, std::uint16_t run_number) {
    run.push_back(run_number);
    constraint.add(view.getConstraint());
    const tavio::RegressionData* regression = view.getRegressionData();
    m.push_back(regression == nullptr ? NA_REAL : value_or_na(regression->get_m(1)));
    b.push_back(regression == nullptr ? NA_REAL : value_or_na(regression->getB()));
    const tavio::AnovaData* anova = regression == nullptr ? nullptr : view.getAnovaData();
    plots.push_back(anova == nullptr ? view.getNumberOfSelectedPlots() : anova->getNumberOfPlots());
    const std::pair<std::vector<double>*, double (tavio::AnovaData::*)() const> fields[] = {
        {&sst, &tavio::AnovaData::getSST}, {&ssr, &tavio::AnovaData::getSSR},
        {&sse, &tavio::AnovaData::getSSE}, {&mse, &tavio::AnovaData::getMSE},
        {&f, &tavio::AnovaData::getF},     {&r_square, &tavio::AnovaData::getRSquare},
        {&r, &tavio::AnovaData::getR},
    };
    for (const auto& [column, getter] : fields) {
      column->push_back(anova == nullptr ? NA_REAL : value_or_na((anova->*getter)()));
    }
    const std::int16_t order = view.getFunctionalStabilityResult();
    functional_stability_order.push_back(order < 0 ? NA_INTEGER : order);
    addMoran(view.getMoranResult());
  }

  void addMoran(const tavio::MoranResult* moran) {
    const bool valid = moran != nullptr && moran->valid();
    const std::pair<std::vector<double>*, double tavio::MoranResult::*> fields[] = {
        {&moran_i, &tavio::MoranResult::i},
        {&moran_expectation, &tavio::MoranResult::expectation},
        {&moran_variance, &tavio::MoranResult::variance},
        {&moran_z, &tavio::MoranResult::z},
        {&moran_p, &tavio::MoranResult::p},
    };
    for (const auto& [column, field] : fields) {
      column->push_back(valid ? value_or_na(moran->*field) : NA_REAL);
    }
  }

  Rcpp::List toR() const {
    Rcpp::List out;
    Rcpp::CharacterVector names;
    const auto add_column = [&](const char* name, SEXP column) {
      out.push_back(column);
      names.push_back(name);
    };
    add_column("RUN", Rcpp::wrap(run));
    constraint.appendTo(out, names);
    const std::pair<const char*, const std::vector<double>*> numbers[] = {
        {"M", &m}, {"B", &b}};
    for (const auto& [name, column] : numbers) add_column(name, Rcpp::wrap(*column));
    add_column("#PLOTS", Rcpp::wrap(plots));
    const std::pair<const char*, const std::vector<double>*> anova[] = {
        {"SST", &sst}, {"SSR", &ssr}, {"SSE", &sse}, {"MSE", &mse},
        {"F", &f},     {"R-SQUARE", &r_square},     {"R", &r},
        {"I", &moran_i}, {"E_I", &moran_expectation}, {"VAR_I", &moran_variance},
        {"Z", &moran_z}, {"P", &moran_p}};
    for (const auto& [name, column] : anova) add_column(name, Rcpp::wrap(*column));
    add_column("FS_ORDER", Rcpp::wrap(functional_stability_order));
    out.attr("names") = names;
    return out;
  }
};

// One row per constraint: the constraint columns, then the summary columns
// in the order the first row gives them (every row has the same).
struct AggregatedColumns {
  ConstraintColumns constraint;
  std::vector<std::string> names;
  std::vector<std::vector<double>> values;

  void add(const tavio::AggregatedRow& row) {
    constraint.add(&row.constraint);
    if (names.empty()) {
      for (const tavio::AggregatedColumn& column : row.columns) names.push_back(column.name);
      values.resize(names.size());
    }
    for (std::size_t k = 0; k < values.size(); ++k) {
      const bool present = k < row.columns.size() && row.columns[k].value.has_value();
      values[k].push_back(present ? value_or_na(*row.columns[k].value) : NA_REAL);
    }
  }

  Rcpp::List toR() const {
    Rcpp::List out;
    Rcpp::CharacterVector column_names;
    constraint.appendTo(out, column_names);
    for (std::size_t k = 0; k < names.size(); ++k) {
      out.push_back(Rcpp::wrap(values[k]));
      column_names.push_back(names[k]);
    }
    out.attr("names") = column_names;
    return out;
  }
};

// The scale-of-effect values of every raw row: for each buffer radius r the
// slope M_r, the R-square RR_r and the AIC AIC_r, then BEST, the radius of
// least AIC. The R side puts the raw table's RUN and constraint columns
// before them. Empty when no sample had a scale of effect (the setting off).
class ScaleColumns {
 public:
  void add(const tavio::ScaleOfEffect* scale) {
    if (scale != nullptr && radii_.empty() && !scale->radii.empty()) start(scale->radii);
    ++rows_;
    if (radii_.empty()) return;
    const bool fitted = scale != nullptr && scale->fits.size() == radii_.size();
    for (std::size_t r = 0; r < radii_.size(); ++r) {
      const tavio::RadiusFit fit = fitted ? scale->fits[r] : tavio::RadiusFit{};
      values_[3 * r].push_back(value_or_na(fit.slope));
      values_[3 * r + 1].push_back(value_or_na(fit.r_square));
      values_[3 * r + 2].push_back(value_or_na(fit.aic));
    }
    best_.push_back(fitted && scale->best ? radii_[*scale->best] : NA_REAL);
  }

  SEXP toR() const {
    if (radii_.empty()) return R_NilValue;
    Rcpp::List out;
    Rcpp::CharacterVector names;
    for (std::size_t r = 0; r < radii_.size(); ++r) {
      const char* prefixes[] = {"M_", "RR_", "AIC_"};
      for (std::size_t k = 0; k < 3; ++k) {
        out.push_back(Rcpp::wrap(values_[3 * r + k]));
        names.push_back(tavio::radius_column(prefixes[k], radii_[r]));
      }
    }
    out.push_back(Rcpp::wrap(best_));
    names.push_back("BEST");
    out.attr("names") = names;
    return out;
  }

 private:
  // The radii of the first sample with a scale of effect; the rows before
  // it get NA.
  void start(const std::vector<double>& radii) {
    radii_ = radii;
    values_.assign(3 * radii_.size(), std::vector<double>(rows_, NA_REAL));
    best_.assign(rows_, NA_REAL);
  }

  std::size_t rows_ = 0;
  std::vector<double> radii_;
  std::vector<std::vector<double>> values_;
  std::vector<double> best_;
};

// Numbers the distinct plots that the samples hold, per plot list, and keeps
// their ids: a row of the long form holds a number, and each id is copied
// once, however many samples take its plot.
class PlotNumbers {
 public:
  int number(const tavio::PlotList& list, const tavio::Plot& plot) {
    std::vector<int>& numbers = numbersOf(list);
    int& number = numbers[plot.getIndex()];
    if (number < 0) {
      number = static_cast<int>(ids_.size());
      ids_.push_back(plot.getId());
    }
    return number;
  }

  const std::vector<std::string>& ids() const { return ids_; }

 private:
  // The numbers of the plots of `list` by stable number, -1 for a plot no
  // sample took yet. A run has at most two lists, which live as long as it.
  std::vector<int>& numbersOf(const tavio::PlotList& list) {
    for (auto& [known, numbers] : lists_) {
      if (known == &list) return numbers;
    }
    return lists_.emplace_back(&list, std::vector<int>(list.size(), -1)).second;
  }

  std::vector<std::pair<const tavio::PlotList*, std::vector<int>>> lists_;
  std::vector<std::string> ids_;
};

// A character vector of texts[codes[i]]: every element shares the CHARSXP
// of its text instead of making its own.
template <typename Code>
Rcpp::CharacterVector coded_texts(const std::vector<Code>& codes,
                                  const Rcpp::CharacterVector& texts) {
  Rcpp::CharacterVector out(static_cast<R_xlen_t>(codes.size()));
  for (std::size_t i = 0; i < codes.size(); ++i) {
    SET_STRING_ELT(out, static_cast<R_xlen_t>(i),
                   STRING_ELT(texts, static_cast<R_xlen_t>(codes[i])));
  }
  return out;
}

// The samples' long form: one row per plot of a reported sample, a pair's
// predictor row before its response row; Plot-Buffer data give one row per
// plot, role "plot", with its response as the value.
class SampleColumns {
 public:
  void add(const tavio::IterationView& view, std::uint16_t run_number) {
    const auto& predictors = view.getSelectedPlots(tavio::PlotRole::kPredictor);
    const tavio::PlotList& predictor_list = view.getPlots(tavio::PlotRole::kPredictor);
    if (view.getPlotSetType() == tavio::PlotSetType::kPlotBuffer) {
      for (std::size_t k = 0; k < predictors.size(); ++k) {
        addRow(view, run_number, k, Role::kPlot, predictor_list, *predictors[k],
               predictors[k]->getResponseVariable(0));
      }
      return;
    }
    // As many pairs as the regression took, as in the raw file's plot columns.
    const auto& responses = view.getSelectedPlots(tavio::PlotRole::kResponse);
    const tavio::PlotList& response_list = view.getPlots(tavio::PlotRole::kResponse);
    const std::size_t pairs =
        std::min({static_cast<std::size_t>(std::max(view.getNumberOfSelectedPlots(), 0)),
                  predictors.size(), responses.size()});
    for (std::size_t k = 0; k < pairs; ++k) {
      addRow(view, run_number, k, Role::kPredictor, predictor_list, *predictors[k],
             predictors[k]->getPredictorVariable(0));
      addRow(view, run_number, k, Role::kResponse, response_list, *responses[k],
             responses[k]->getResponseVariable(0));
    }
  }

  Rcpp::List toR() const {
    const Rcpp::CharacterVector sample_types = {"OUTSIDE", "INSIDE"};
    const Rcpp::CharacterVector roles = {"predictor", "response", "plot"};
    return Rcpp::List::create(
        Rcpp::Named("constraint") = Rcpp::wrap(constraint_),
        Rcpp::Named("distance") = Rcpp::wrap(distance_),
        Rcpp::Named("sample_type") = coded_texts(inside_, sample_types),
        Rcpp::Named("run") = Rcpp::wrap(run_), Rcpp::Named("position") = Rcpp::wrap(position_),
        Rcpp::Named("role") = coded_texts(role_, roles),
        Rcpp::Named("plot_id") = coded_texts(plot_, Rcpp::wrap(plots_.ids())),
        Rcpp::Named("value") = Rcpp::wrap(value_));
  }

 private:
  enum class Role : std::uint8_t { kPredictor, kResponse, kPlot };

  void addRow(const tavio::IterationView& view, std::uint16_t run_number, std::size_t k,
              Role role, const tavio::PlotList& list, const tavio::Plot& plot,
              const tavio::Variable& variable) {
    const tavio::DistanceConstraint* drawn = view.getConstraint();
    constraint_.push_back(view.getConstraintNumber());
    distance_.push_back(drawn == nullptr ? NA_REAL : value_or_na(drawn->getDistance()));
    inside_.push_back(drawn != nullptr && drawn->getSampleType() == tavio::SampleType::INSIDE);
    run_.push_back(run_number);
    position_.push_back(static_cast<int>(k + 1));
    role_.push_back(role);
    plot_.push_back(plots_.number(list, plot));
    value_.push_back(value_or_na(variable.getValue()));
  }

  std::vector<int> constraint_;
  std::vector<double> distance_;
  std::vector<std::uint8_t> inside_;
  std::vector<int> run_, position_;
  std::vector<Role> role_;
  std::vector<int> plot_;
  std::vector<double> value_;
  PlotNumbers plots_;
};

// Keeps every piece a run hands on, in C++ containers only.
class CollectingSink final : public tavio::ResultSink {
 public:
  void rawRow(const tavio::IterationView& iteration, std::uint16_t run) override {
    raw_.add(iteration, run);
    scale_.add(iteration.getScaleOfEffect());
  }
  void sampleDrawn(const tavio::IterationView& iteration, std::uint16_t run) override {
    samples_.add(iteration, run);
  }
  void aggregatedRow(const tavio::AggregatedRow& row) override { aggregated_.add(row); }
  void warning(std::string_view text) override { warnings_.emplace_back(text); }
  void runRecord(std::string_view json) override { record_.assign(json); }

  const std::string& record() const { return record_; }

  Rcpp::List toR() const;

 private:
  RawColumns raw_;
  ScaleColumns scale_;
  AggregatedColumns aggregated_;
  SampleColumns samples_;
  std::vector<std::string> warnings_;
  std::string record_;
};

// The run record's JSON as R values: objects become named lists, arrays of
// scalars of one kind atomic vectors, other arrays lists, null NULL.
SEXP json_to_r(const nlohmann::ordered_json& value);

SEXP json_array_to_r(const nlohmann::ordered_json& array) {
  const auto all = [&array](auto test) {
    return !array.empty() && std::all_of(array.begin(), array.end(), test);
  };
  if (all([](const nlohmann::ordered_json& v) { return v.is_string(); })) {
    Rcpp::CharacterVector out;
    for (const nlohmann::ordered_json& v : array) out.push_back(v.get<std::string>());
    return out;
  }
  if (all([](const nlohmann::ordered_json& v) { return v.is_number(); })) {
    Rcpp::NumericVector out;
    for (const nlohmann::ordered_json& v : array) out.push_back(v.get<double>());
    return out;
  }
  if (all([](const nlohmann::ordered_json& v) { return v.is_boolean(); })) {
    Rcpp::LogicalVector out;
    for (const nlohmann::ordered_json& v : array) out.push_back(v.get<bool>());
    return out;
  }
  Rcpp::List out;
  for (const nlohmann::ordered_json& v : array) out.push_back(json_to_r(v));
  return out;
}

SEXP json_to_r(const nlohmann::ordered_json& value) {
  switch (value.type()) {
    case nlohmann::ordered_json::value_t::object: {
      Rcpp::List out;
      Rcpp::CharacterVector names;
      for (const auto& [key, member] : value.items()) {
        out.push_back(json_to_r(member));
        names.push_back(key);
      }
      out.attr("names") = names;
      return out;
    }
    case nlohmann::ordered_json::value_t::array:
      return json_array_to_r(value);
    case nlohmann::ordered_json::value_t::string:
      return Rcpp::wrap(value.get<std::string>());
    case nlohmann::ordered_json::value_t::boolean:
      return Rcpp::wrap(value.get<bool>());
    case nlohmann::ordered_json::value_t::number_integer:
    case nlohmann::ordered_json::value_t::number_unsigned:
    case nlohmann::ordered_json::value_t::number_float:
      return Rcpp::wrap(value.get<double>());
    default:
      return R_NilValue;
  }
}

SEXP record_to_r(const std::string& json) {
  if (json.empty()) return R_NilValue;
  return json_to_r(nlohmann::ordered_json::parse(json, nullptr, /*allow_exceptions=*/false));
}

Rcpp::List CollectingSink::toR() const {
  return Rcpp::List::create(Rcpp::Named("raw") = raw_.toR(), Rcpp::Named("scale") = scale_.toR(),
                            Rcpp::Named("aggregated") = aggregated_.toR(),
                            Rcpp::Named("samples") = samples_.toR(),
                            Rcpp::Named("warnings") = Rcpp::wrap(warnings_),
                            Rcpp::Named("record") = record_to_r(record_));
}

void check_interrupt(void* /*unused*/) { R_CheckUserInterrupt(); }

// Follows a run for R. Only the thread that called into the package may use
// R, so the interrupt check and the progress bar run there; a worker thread
// sees the stop that the calling thread has noticed.
class RFollower final : public tavio::RunControl {
 public:
  explicit RFollower(bool show_progress)
      : caller_(std::this_thread::get_id()), show_progress_(show_progress) {}
  RFollower(const RFollower&) = delete;
  RFollower& operator=(const RFollower&) = delete;
  // Ends the progress bar's line.
  ~RFollower() override {
    if (drawn_percent_ >= 0) REprintf("\n");
  }

  void progress(const tavio::RunProgress& where) override {
    if (!show_progress_ || !onCaller() || where.constraints == 0 || where.iterations == 0) return;
    const double done =
        (static_cast<double>(where.constraint) +
         static_cast<double>(where.iteration) / static_cast<double>(where.iterations)) /
        static_cast<double>(where.constraints);
    const int percent = static_cast<int>(100.0 * done);
    if (percent == drawn_percent_) return;
    drawn_percent_ = percent;
    constexpr int kWidth = 50;
    const int filled = percent * kWidth / 100;
    REprintf("\r|%s%s| %3d%%", std::string(static_cast<std::size_t>(filled), '=').c_str(),
             std::string(static_cast<std::size_t>(kWidth - filled), ' ').c_str(), percent);
  }

  // Asks R at most every few milliseconds: the check costs more than a
  // small iteration.
  bool cancelRequested() override {
    if (cancelled_.load() || !onCaller()) return cancelled_.load();
    const auto now = std::chrono::steady_clock::now();
    if (now - last_check_ < kCheckInterval) return false;
    last_check_ = now;
    if (!R_ToplevelExec(check_interrupt, nullptr)) cancelled_.store(true);
    return cancelled_.load();
  }

 private:
  static constexpr std::chrono::milliseconds kCheckInterval{20};

  bool onCaller() const { return std::this_thread::get_id() == caller_; }

  const std::thread::id caller_;
  const bool show_progress_;
  int drawn_percent_ = -1;
  std::atomic<bool> cancelled_{false};
  std::chrono::steady_clock::time_point last_check_{};
};

std::string fault_text(const tavio::TavioException& fault) {
  std::string text = fault.what();
  if (!fault.detail().empty()) text.append("\n").append(fault.detail());
  return text;
}

// Runs `run` with a sink and a follower; returns the sink's tables, or the
// fault. An interrupt leaves as Rcpp's interrupt, which Rcpp hands to R
// after this frame is gone.
template <typename Run>
Rcpp::List collect(bool show_progress, Run run) {
  CollectingSink sink;
  try {
    RFollower follower(show_progress);
    run(sink, follower);
  } catch (const tavio::RunCancelled&) {
    throw Rcpp::internal::InterruptedException();
  } catch (const tavio::TavioException& fault) {
    return Rcpp::List::create(Rcpp::Named("error") = fault_text(fault),
                              Rcpp::Named("record") = record_to_r(sink.record()));
  }
  return sink.toR();
}

template <typename T>
T setting(const Rcpp::List& settings, const char* name) {
  return Rcpp::as<T>(settings[name]);
}

tavio::RunSettings run_settings(const Rcpp::List& s) {
  tavio::RunSettings settings;
  settings.iterations = static_cast<std::uint16_t>(setting<int>(s, "iterations"));
  if (!Rf_isNull(s["seed"])) {
    settings.seed = static_cast<std::uint32_t>(setting<double>(s, "seed"));
  }
  // The library writes no log; ERROR keeps it from tracing what nobody reads.
  settings.log_level = tavio::LogLevel::kError;
  const bool buffers = setting<std::string>(s, "data_kind") == "buffers";
  settings.plot_set_type = buffers ? tavio::PlotSetType::kPlotBuffer : tavio::PlotSetType::kPlotPlot;
  settings.pairing = setting<std::string>(s, "data_kind") == "colocated" ? tavio::PlotPairing::kId
                                                                           : tavio::PlotPairing::kOrder;
  settings.coordinates = setting<std::string>(s, "coordinates") == "lonlat"
                             ? tavio::CoordinateKind::kLonLat
                             : tavio::CoordinateKind::kPlanar;
  settings.sampler.maximum_plots = static_cast<std::uint16_t>(setting<int>(s, "max_plots"));
  settings.sampler.retrials = setting<int>(s, "retrials");
  settings.sampler.duplicates_allowed = setting<bool>(s, "duplicates");
  settings.sampler.unique_enforce = setting<bool>(s, "unique");
  settings.statistics.report_zero_regressions = setting<bool>(s, "report_zero_regressions");
  settings.statistics.functional_stability = setting<bool>(s, "functional_stability");
  settings.statistics.maximum_order = static_cast<std::uint16_t>(setting<int>(s, "max_order"));
  settings.statistics.percentage = static_cast<std::uint16_t>(setting<int>(s, "percentage"));
  settings.statistics.functional_stability_test =
      setting<std::string>(s, "test") == "nested" ? tavio::FunctionalStabilityTest::kNested
                                                  : tavio::FunctionalStabilityTest::kDocumented;
  settings.statistics.scale_of_effect = setting<bool>(s, "scale_of_effect");
  settings.statistics.moran = setting<bool>(s, "moran");
  settings.statistics.moran_weights = setting<std::string>(s, "moran_weights") == "inverse_squared"
                                          ? tavio::SpatialWeights::kInverseDistanceSquared
                                          : tavio::SpatialWeights::kInverseDistance;
  settings.constraints.distances = setting<std::vector<double>>(s, "distances");
  settings.constraints.multiplier = setting<double>(s, "multiplier");
  settings.constraints.sample_type = setting<std::string>(s, "type") == "inside"
                                         ? tavio::SampleType::INSIDE
                                         : tavio::SampleType::OUTSIDE;
  // 0 leaves the number to the processors the process may use.
  if (const int threads = setting<int>(s, "threads"); threads > 0) {
    settings.threads = static_cast<std::uint16_t>(threads);
  }
  return settings;
}

std::span<const double> span_of(const Rcpp::NumericVector& column) {
  return {column.begin(), static_cast<std::size_t>(column.size())};
}

// Plot columns over R's own vectors, which the caller keeps alive.
tavio::PlotColumns plot_columns(const Rcpp::List& set) {
  tavio::PlotColumns columns;
  columns.ids = Rcpp::as<std::vector<std::string>>(set["id"]);
  columns.x = span_of(set["x"]);
  columns.y = span_of(set["y"]);
  if (set.containsElementNamed("value")) columns.values = span_of(set["value"]);
  return columns;
}

tavio::AnalysisData analysis_data(const Rcpp::List& data, const std::string& kind) {
  if (kind != "buffers") {
    return tavio::AnalysisData{tavio::PlotPlotData{plot_columns(data["predictors"]),
                                                   plot_columns(data["responses"])}};
  }
  tavio::PlotBufferData plots;
  plots.ids = Rcpp::as<std::vector<std::string>>(data["id"]);
  plots.x = span_of(data["x"]);
  plots.y = span_of(data["y"]);
  plots.radii = Rcpp::as<std::vector<double>>(data["radii"]);
  const Rcpp::List predictors = data["predictors"];
  for (R_xlen_t k = 0; k < predictors.size(); ++k) plots.predictors.push_back(span_of(predictors[k]));
  plots.responses = span_of(data["response"]);
  return tavio::AnalysisData{std::move(plots)};
}

}  // namespace

// [[Rcpp::export(.analyse)]]
Rcpp::List analyse(const Rcpp::List& data, const Rcpp::List& settings, bool progress) {
  const tavio::RunSettings run = run_settings(settings);
  const tavio::AnalysisData plots =
      analysis_data(data, Rcpp::as<std::string>(settings["data_kind"]));
  return collect(progress, [&](tavio::ResultSink& sink, tavio::RunControl& control) {
    tavio::analyse(plots, run, sink, &control);
  });
}

// [[Rcpp::export(.run_configuration)]]
Rcpp::List run_configuration(const std::string& path, bool progress) {
  return collect(progress, [&](tavio::ResultSink& sink, tavio::RunControl& control) {
    tavio::run_configuration(path, sink, &control);
  });
}

// [[Rcpp::export(.thin)]]
Rcpp::List thin(const Rcpp::List& plots, bool lonlat, double distance, int reps,
                Rcpp::Nullable<double> seed) {
  const tavio::PlotColumns columns = plot_columns(plots);
  const std::optional<std::uint32_t> fixed_seed =
      seed.isNull() ? std::nullopt
                    : std::optional<std::uint32_t>(static_cast<std::uint32_t>(Rcpp::as<double>(seed)));
  std::vector<std::vector<std::size_t>> samples;
  try {
    samples = tavio::thin(columns, lonlat ? tavio::CoordinateKind::kLonLat : tavio::CoordinateKind::kPlanar,
                          distance, static_cast<std::uint32_t>(reps), fixed_seed);
  } catch (const tavio::TavioException& fault) {
    return Rcpp::List::create(Rcpp::Named("error") = fault_text(fault));
  }
  Rcpp::List out(samples.size());
  for (std::size_t k = 0; k < samples.size(); ++k) {
    Rcpp::IntegerVector positions(samples[k].size());
    for (std::size_t p = 0; p < samples[k].size(); ++p) {
      positions[static_cast<R_xlen_t>(p)] = static_cast<int>(samples[k][p] + 1);
    }
    out[static_cast<R_xlen_t>(k)] = positions;
  }
  return Rcpp::List::create(Rcpp::Named("samples") = out);
}
