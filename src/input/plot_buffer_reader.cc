// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/plot_buffer_reader.h"

#include <algorithm>

#include <optional>
#include <unordered_set>
#include <utility>

#include "base/file_fault.h"
#include "base/logging.h"
#include "base/parallel.h"
#include "base/tavio_exception.h"
#include "input/matrix_distances.h"
#include "input/matrix_file.h"
#include "input/plot_coordinates.h"
#include "spatial/coordinate_list.h"
#include "model/distance.h"
#include "model/matrix_list.h"
#include "model/plot.h"
#include "model/plot_list.h"
#include "model/plot_set.h"
#include "model/spatial_context.h"

namespace tavio {

namespace {

constexpr std::string_view kBufferName = "buffer";

// Message openings of the operations, "InputReader::<operation>() ".
constexpr std::string_view kValidate = "InputReader::validateDataSet() ";
constexpr std::string_view kSymmetry = "InputReader::verify_distance_matrix_symmetry() ";
constexpr std::string_view kCreatePlots = "InputReader::create_plots_from_distance_matrix() ";
constexpr std::string_view kAssign = "InputReader::assign_distances() ";
// The trace texts keep the documented spelling "cirular".
constexpr std::string_view kBuffers = "InputReader::create_cirular_plot_buffers() ";
constexpr std::string_view kVariables = "InputReader::create_variables() ";

std::string_view firstLine(const DataFile& data) {
  return data.lineCount() == 0 ? std::string_view() : data.line(0);
}

// The ids of the plots in order: those of the matrix header (its fields
// after the first), or of the coordinate file's lines; throws when an id of
// the matrix header occurs twice.
struct MatrixHeader {
  // `source` names the coordinate file or layer the plots come from.
  MatrixHeader(const std::vector<PlotCoordinates>& plots, std::string source)
      : source(std::move(source)) {
    for (const PlotCoordinates& plot : plots) {
      ids.push_back(plot.id);
      known.insert(plot.id);
    }
  }
  explicit MatrixHeader(const MatrixFile& matrix)
      : source("the header of the distance matrix '" + matrix.path() + "'") {
    FieldSplitter fields(matrix.header());
    fields.skip(1);
    while (const auto id = fields.next()) {
      if (!known.insert(*id).second) {
        throw TavioException(kValidate, "the plotID '", *id,
                             "' occurs more than once in the header of the ", "distance matrix '",
                             matrix.path(), "'!");
      }
      ids.push_back(*id);
    }
  }

  std::vector<std::string_view> ids;
  std::unordered_set<std::string_view> known;
  std::string source;  // where the ids come from, for messages
};

// Every matrix row with a first field must start with a header id, and row k
// with the k-th one, since rows are matched to plots by their position.
void validateMatrixRows(const MatrixFile& matrix, const MatrixHeader& header) {
  for (std::size_t line = 1; line < matrix.lineCount(); ++line) {
    const auto id = matrix.firstField(line);
    if (!id) continue;
    if (!header.known.contains(*id)) {
      throw TavioException(kValidate, "the plotID '", *id, "' in the distance matrix seems wrong!");
    }
    const std::size_t row = line - 1;
    if (row < header.ids.size() && *id != header.ids[row]) {
      throw TavioException(kValidate, "line ", line + 1, " of the distance matrix '", matrix.path(),
                           "' starts with the plotID '", *id, "' where the header order asks for '",
                           header.ids[row], "'!");
    }
  }
}

// What a repeated plot id of a variable file does: the predictor values of
// a second line would go beyond the plot's buffers, so the run ends; a
// second response line adds values that are never used, so the reading
// goes on, with a warning once for the file.
enum class RepeatedId { kEndsTheRun, kWarned };

// A variable file as its validation sees it.
struct VariableFile {
  std::string_view role;   // "predictor" or "response", for messages
  std::size_t first_line;  // the first line of values (after the header)
  RepeatedId repeated_id;
};
constexpr VariableFile kPredictorFile{"predictor", 1, RepeatedId::kEndsTheRun};
constexpr VariableFile kResponseFile{"response", 0, RepeatedId::kWarned};

// Reports `id`, repeated by line index `line` of `data` after `first_line`.
void reportRepeatedId(const DataFile& data, const VariableFile& kind, std::string_view id,
                      std::size_t first_line, std::size_t line, bool& warned) {
  if (kind.repeated_id == RepeatedId::kEndsTheRun) {
    throw TavioException(kValidate, "the plotID '", id, "' occurs more than once in the ",
                         kind.role, " file '", data.path(), "'!")
        .with_detail("file '", data.path(), "': line ", line + 1, " repeats the plot id of line ",
                     first_line + 1, "; each plot has one line, with one number per buffer radius");
  }
  if (warned) return;
  warned = true;
  Logging::warning(kValidate, "the plotID '", id, "' occurs more than once in the ", kind.role,
                   " file '", data.path(), "': line ", line + 1, " repeats the plot id of line ",
                   first_line + 1, "; the plot's response is the first value of line ",
                   first_line + 1, ", and the values of the later lines are not used");
}

// The first fields of the lines of a variable file must all be header ids
// (else throws wrong_id_opening + id + wrong_id_closing) and name as many
// distinct plots as the header does (else throws count_message).
void checkIdsAgainstHeader(const DataFile& data, const VariableFile& kind,
                           const MatrixHeader& header, std::string_view wrong_id_opening,
                           std::string_view wrong_id_closing, std::string_view count_message) {
  std::unordered_map<std::string_view, std::size_t> ids;
  bool warned = false;
  for (std::size_t line = kind.first_line; line < data.lineCount(); ++line) {
    const auto id = firstField(data.line(line));
    if (!id) continue;
    if (!header.known.contains(*id)) {
      throw TavioException(wrong_id_opening, *id, wrong_id_closing)
          .with_detail("line ", line + 1, " of '", data.path(), "' names a plot that ",
                       header.source, " does not hold; each line reads id;value");
    }
    const auto [first, added] = ids.emplace(*id, line);
    if (!added) reportRepeatedId(data, kind, *id, first->second, line, warned);
  }
  if (ids.size() != header.ids.size()) {
    // Every id of the file is a plot's id (checked above), so the file lacks
    // at least one plot.
    const auto missing = std::find_if(header.ids.begin(), header.ids.end(),
                                      [&ids](std::string_view id) { return !ids.contains(id); });
    throw TavioException(count_message)
        .with_detail("'", data.path(), "' names ", ids.size(), " plots, the plot list holds ",
                     header.ids.size(), "; the first plot it does not name is '",
                     missing == header.ids.end() ? std::string_view() : *missing, "'");
  }
}

// The ids of the predictor file (after its header) and of the response file
// must be the plots' ids, each plot named at least once.
void validateVariableIds(const MatrixHeader& header, const DataFile& predictor,
                         const DataFile& response) {
  checkIdsAgainstHeader(predictor, kPredictorFile, header,
                        "InputReader::validateDataSet(): the plotID '",
                        "' in the predicor variables seems wrong!",
                        "InputReader::validatePlotBufferDataSet(): # of predicor variables does "
                        "not match # of plots in distance matrix!");
  checkIdsAgainstHeader(response, kResponseFile, header,
                        "InputReader::validateDataSet() the plotID '",
                        "' in the response variables seems wrong!",
                        "InputReader::validateDataSet(): # of response variables does not match "
                        "# of plots in distance matrix!");
}

// The file at `path` from `files`, loaded with `load` on first use; when it
// cannot be read, throws "<operation>cannot open file '<path>'.".
template <typename File, typename Load>
const File& cached(std::unordered_map<std::string, std::unique_ptr<File>>& files,
                   const std::string& path, std::string_view operation, Load load) {
  std::unique_ptr<File>& loaded = files[path];
  if (loaded == nullptr) loaded = load(path);
  if (loaded == nullptr) {
    files.erase(path);
    throw TavioException(operation, "cannot open file '", path, "'.")
        .with_detail(unreadable_file_detail(path));
  }
  return *loaded;
}

// Ends the run on the first fault of the distance rows, after the
// documented ERROR line for a malformed distance.
[[noreturn]] void failDistances(const MatrixFault& fault, const PlotList& plots,
                                const std::string& path) {
  switch (fault.kind) {
    case MatrixFault::Kind::kMalformedDistance:
      Logging::error("InputReader::assign_distances(", path,
                     ") malformed distance value: ", fault.field);
      throw TavioException(kAssign, "no numeric distance between the plots '",
                           plots.at(fault.row).getId(), "' and '", plots.at(fault.column).getId(),
                           "' in file '", path, "'!");
    case MatrixFault::Kind::kSurplusFields:
      // Its columns are out of place (a decimal comma splits a value in
      // two), so its distances would belong to the wrong pairs.
      throw TavioException(kAssign, "line ", fault.row + 2, " of the distance matrix '", path,
                           "' has more fields than the plot id and the ", plots.size(),
                           " distances of its header!");
    case MatrixFault::Kind::kUnreadable:
      break;
  }
  throw TavioException(kAssign, "cannot open file '", path, "'.");
}

// The detail of a faulty line: where it is and the form a line must have;
// for a plot without any line (no `line`), that it needs one.
std::string line_detail(std::string_view path, std::optional<std::size_t> line,
                        std::string_view form) {
  std::string text;
  if (line) {
    append_pieces(text, "line ", *line + 1, " of '", path, "'; ");
  } else {
    append_pieces(text, "no line of '", path, "' gives the plot its values; ");
  }
  append_pieces(text, "each plot's line reads ", form);
  return text;
}

constexpr std::string_view kPredictorForm =
    "id;value;value;... with one number per buffer radius of the header line";
constexpr std::string_view kResponseForm = "id;value with a number (a point as decimal separator)";

[[noreturn]] void failPredictorCount(std::string_view path, std::string_view id, std::size_t values,
                                     std::size_t buffers, std::optional<std::size_t> line) {
  throw TavioException(kVariables, "the plot '", id, "' in file '", path, "' has ", values,
                       " predictor values but there are ", buffers, " buffers!")
      .with_detail(line_detail(path, line, kPredictorForm));
}

[[noreturn]] void failNoResponse(std::string_view path, std::string_view id,
                                 std::optional<std::size_t> line) {
  throw TavioException(kVariables, "the plot '", id, "' in file '", path,
                       "' has no numeric first response value!")
      .with_detail(line_detail(path, line, kResponseForm));
}

// Predictor lines (after the header): value j of a plot's line belongs to
// buffer j; every plot needs exactly one numeric value per buffer.
void readPredictorValues(const DataFile& data, PlotList& plots, const SpatialContextList& buffers) {
  const std::size_t buffer_count = buffers.count();
  TextAfterNumbers notes;
  for (std::size_t line = 1; line < data.lineCount(); ++line) {
    FieldSplitter fields(data.line(line));
    const auto id = fields.next();
    Plot* plot = id ? plots.findById(*id) : nullptr;
    if (plot == nullptr) continue;
    std::size_t column = plot->getNumberOfPredictorVariables();
    while (const auto field = fields.next()) {
      const auto value = readNumber(*field, Sign::kMinusAllowed, notes, line);
      if (!value) {
        Logging::error("InputReader::create_variables(", data.path(),
                       ") malformed value: ", *field);
        throw TavioException(kVariables, "the predictor value '", *field, "' of the plot '", *id,
                             "' in file '", data.path(), "' is not a number!")
            .with_detail(line_detail(data.path(), line, kPredictorForm));
      }
      if (column < buffer_count) {
        plot->addPredictorVariable(Variable(kPredictorName, *value, &buffers.get(column)));
      }
      ++column;
    }
    if (column != buffer_count) failPredictorCount(data.path(), *id, column, buffer_count, line);
  }
  notes.warn("create_variables", data.path());
  for (std::size_t index = 0; index < plots.size(); ++index) {
    const Plot& plot = plots.byIndex(index);
    if (plot.getNumberOfPredictorVariables() != buffer_count) {
      failPredictorCount(data.path(), plot.getId(), plot.getNumberOfPredictorVariables(),
                         buffer_count, std::nullopt);
    }
  }
}

// Response lines (no header): the values of a plot in file order; the first
// one, which the analysis uses, must be numeric.
void readResponseValues(const DataFile& data, PlotList& plots) {
  SurplusFields surplus;
  TextAfterNumbers notes;
  for (std::size_t line = 0; line < data.lineCount(); ++line) {
    FieldSplitter fields(data.line(line));
    const auto id = fields.next();
    Plot* plot = id ? plots.findById(*id) : nullptr;
    if (plot == nullptr) continue;
    if (countFields(data.line(line)) > 2) surplus.count(line);
    while (const auto field = fields.next()) {
      const auto value = readNumber(*field, Sign::kMinusAllowed, notes, line);
      if (value) {
        plot->addResponseVariable(Variable(kResponseName, *value));
        continue;
      }
      Logging::error("InputReader::create_variables(", data.path(), ") malformed value: ", *field);
      if (plot->getNumberOfResponseVariables() == 0) failNoResponse(data.path(), *id, line);
    }
    if (plot->getNumberOfResponseVariables() == 0) failNoResponse(data.path(), *id, line);
  }
  surplus.warn("create_variables", data.path(), "the id and the value");
  notes.warn("create_variables", data.path());
  for (std::size_t index = 0; index < plots.size(); ++index) {
    const Plot& plot = plots.byIndex(index);
    if (plot.getNumberOfResponseVariables() == 0) {
      failNoResponse(data.path(), plot.getId(), std::nullopt);
    }
  }
}

// A coordinate file without a plot line: empty, or its lines are not
// id;x;y (a tab is no separator, so a tab-separated line is one field).
[[noreturn]] void failNoCoordinates(const DataFile& data) {
  TavioException fault("InputReader::readPlotCoordinates() the file '", data.path(),
                       "' has no line with a plot id and two coordinates!");
  if (data.lineCount() == 0) {
    throw fault.with_detail("file '", data.path(),
                            "' is empty; each plot's line reads id;x;y with two numbers");
  }
  std::size_t line = 0;
  while (line + 1 < data.lineCount() && data.line(line).find('\t') == std::string_view::npos) {
    ++line;
  }
  if (data.line(line).find('\t') != std::string_view::npos) {
    throw fault.with_detail("file '", data.path(), "', line ", line + 1, " '", data.line(line),
                            "': a tab does not separate fields; write id;x;y with semicolons, "
                            "commas or blanks between the fields");
  }
  throw fault.with_detail("file '", data.path(), "', line 1 '", data.line(0),
                          "': each plot's line reads id;x;y with two numbers as coordinates");
}

// The plots of the set "Plot_Buffer"; throws when there is no such set.
PlotList& plotBufferPlots(const PlotSetList& list) {
  const PlotSet* set = list.getPlotSet(kPlotBufferSetName);
  if (set == nullptr || set->getPlots() == nullptr) {
    throw TavioException(kVariables, "cannot find PlotSet for ", kPlotBufferSetName, " variables.");
  }
  return *set->getPlots();
}

}  // namespace

PlotBufferReader::PlotBufferReader(PlotData& data, CoordinateKind kind)
    : builder_(data), kind_(kind) {}

PlotBufferReader::~PlotBufferReader() = default;

void PlotBufferReader::validatePlotBufferDataSet(const std::string& matrix_path,
                                                 const std::string& predictor_path,
                                                 const std::string& response_path) {
  Logging::debug("InputReader::validatePlotBufferDataSet(", matrix_path, ",", predictor_path, ",",
                 response_path, ") ...");
  const MatrixFile& matrix = matrixFile(matrix_path, kValidate);
  const MatrixHeader header(matrix);
  // Without a plot, the predictor file's first id would be reported as
  // wrong, although the matrix is at fault.
  if (header.ids.empty()) {
    throw TavioException(kCreatePlots, "the header of the distance matrix '", matrix_path,
                         "' names no plot!")
        .with_detail("file '", matrix_path, "' ",
                     matrix.lineCount() == 0 ? "is empty" : "names no id in its first line",
                     "; the header line reads a first field of any text and then the plot ids "
                     "(ID;P1;P2;P3)");
  }
  validateMatrixRows(matrix, header);
  validateVariableIds(header, file(predictor_path, kValidate), file(response_path, kValidate));
  Logging::debug("InputReader::validateDataSet(", matrix_path, ",", predictor_path, ",",
                 response_path, ") DONE.");
}

void PlotBufferReader::validatePlotCoordinateDataSet(const std::string& coordinates_path,
                                                     const std::string& predictor_path,
                                                     const std::string& response_path) {
  Logging::debug("InputReader::validatePlotCoordinateDataSet(", coordinates_path, ",",
                 predictor_path, ",", response_path, ") ...");
  const DataFile& coordinates = file(coordinates_path, kValidate);
  coordinates_ = readCoordinateFile(coordinates, kind_);
  // Without a plot, the predictor file's first id would be reported as
  // wrong, although the coordinate file is at fault.
  if (coordinates_.empty()) failNoCoordinates(coordinates);
  validateVariableIds(MatrixHeader(coordinates_, "the coordinate file '" + coordinates_path + "'"),
                      file(predictor_path, kValidate), file(response_path, kValidate));
  Logging::debug("InputReader::validatePlotCoordinateDataSet(", coordinates_path, ") DONE.");
}

void PlotBufferReader::validatePlotLayerDataSet(const LayerContents& layer,
                                                const std::string& predictor_path,
                                                const std::string& response_path) {
  Logging::debug("InputReader::validatePlotLayerDataSet(", layer.source.file, ",", predictor_path,
                 ",", response_path, ") ...");
  std::unordered_set<std::string_view> ids;
  coordinates_.clear();
  coordinates_.reserve(layer.plots.size());
  for (const LayerPlot& plot : layer.plots) {
    if (!ids.insert(plot.id).second) {
      throw TavioException(kValidate, "the plotID '", plot.id, "' occurs more than once in the layer '",
                           layer.layer_name, "' of file '", layer.source.file, "'!");
    }
    coordinates_.push_back({plot.id, plot.x, plot.y});
  }
  validateVariableIds(MatrixHeader(coordinates_, "the layer '" + layer.layer_name + "' of file '" +
                                                     layer.source.file + "'"),
                      file(predictor_path, kValidate), file(response_path, kValidate));
  Logging::debug("InputReader::validatePlotLayerDataSet(", layer.source.file, ") DONE.");
}

void PlotBufferReader::readPlotDistanceMatrix(const std::string& path) {
  Logging::debug("InputReader::readPlotDistanceMatrix(", path, ") ...");
  verify_distance_matrix_symmetry(path);
  create_plots_from_distance_matrix(path);
  assign_distances(path);
  release(path);
  Logging::debug("InputReader::readPlotDistanceMatrix(", path, ") DONE.");
}

void PlotBufferReader::readPlotCoordinates(const std::string& path) {
  Logging::debug("InputReader::readPlotCoordinates(", path, ") ...");
  PlotSet& set = builder_.addPlotSet(PlotSetType::kPlotBuffer, PlotRole::kPredictor);
  PlotList& plots = *set.getPlots();
  for (const PlotCoordinates& plot : coordinates_) {
    plots.add(std::make_unique<Plot>(plot.id, plot.x, plot.y));
  }
  std::vector<PlotCoordinates>().swap(coordinates_);
  release(path);
  // A set without plots would give runs without a sample and a run that
  // reports success with nothing computed.
  if (plots.size() == 0) {
    throw TavioException("InputReader::readPlotCoordinates() the file '", path,
                         "' has no line with a plot id and two coordinates!");
  }
  warnOfDegreeLikeCoordinates(plots, kind_, path);
  set.setDistances(std::make_unique<CoordinateList>(plots, kind_));
  Logging::debug("InputReader::readPlotCoordinates(", path, ") DONE.");
}

void PlotBufferReader::verify_distance_matrix_symmetry(const std::string& path) {
  Logging::debug("InputReader::verify_distance_matrix_symmetry(", path, ") ...");
  const MatrixFile& matrix = matrixFile(path, kSymmetry);
  if (countFields(matrix.header()) != matrix.lineCount()) {
    throw TavioException(kSymmetry, "distance matrix is not symmetrical!")
        .with_detail("'", path, "' has ", countFields(matrix.header()),
                     " fields in its header line and ", matrix.lineCount(),
                     " lines; a matrix of n plots has a header of a first field and the n ids, "
                     "then one line per plot");
  }
  Logging::debug("InputReader::verify_distance_matrix_symmetry(", path, ") DONE.");
}

void PlotBufferReader::create_plots_from_distance_matrix(const std::string& path) {
  Logging::debug("InputReader::create_plots_from_distance_matrix(", path, ") ...");
  const MatrixFile& matrix = matrixFile(path, kCreatePlots);
  PlotList& plots = *builder_.addPlotSet(PlotSetType::kPlotBuffer, PlotRole::kPredictor).getPlots();
  FieldSplitter fields(matrix.header());
  fields.skip(1);
  while (const auto id = fields.next()) plots.add(std::make_unique<Plot>(*id));
  // A set without plots would give runs without a sample and a run that
  // reports success with nothing computed.
  if (plots.size() == 0) {
    throw TavioException(kCreatePlots, "the header of the distance matrix '", path,
                         "' names no plot!");
  }
  Logging::debug("InputReader::create_plots_from_distance_matrix(", path, ") DONE.");
}

void PlotBufferReader::assign_distances(const std::string& path) {
  Logging::debug("InputReader::assign_distances(", path, ") ...");
  const MatrixFile& matrix = matrixFile(path, kAssign);
  PlotSet* set = builder_.plotSetList().getPlotSet(kPlotBufferSetName);
  if (set == nullptr) set = &builder_.addPlotSet(PlotSetType::kPlotBuffer, PlotRole::kPredictor);
  PlotList& plots = *set->getPlots();
  MatrixDistances read = readMatrixDistances(matrix, plots.size(), usableCores());
  if (read.fault) failDistances(*read.fault, plots, path);
  read.text_after_numbers.warn("assign_distances", path);
  set->setDistances(std::make_unique<MatrixList>(plots, std::move(read.triangle)));
  Logging::debug("InputReader::assign_distances(", path, ") DONE.");
}

void PlotBufferReader::readVariables(const std::string& path, PlotRole role) {
  // The trace keeps the file's two role codes (0 for the predictor, 1 for
  // the response), as the log always gave them.
  const int code = role == PlotRole::kResponse ? 1 : 0;
  Logging::debug("InputReader::readVariables(", path, ",", code, ",", code, ") ...");
  if (role == PlotRole::kPredictor) create_circular_plot_buffers(path);
  create_variables(path, role == PlotRole::kResponse);
  release(path);
  Logging::debug("InputReader::readVariables(", path, ") DONE.");
}

void PlotBufferReader::create_circular_plot_buffers(const std::string& path) {
  Logging::debug("InputReader::create_cirular_plot_buffers(", path, ") ...");
  const DataFile& predictor = file(path, kBuffers);
  SpatialContextList& buffers = builder_.data().buffers;
  FieldSplitter fields(firstLine(predictor));
  fields.skip(1);
  TextAfterNumbers notes;
  while (const auto field = fields.next()) {
    const auto radius = readNumber(*field, Sign::kDigitFirst, notes, 0);
    if (!radius) {
      Logging::error("InputReader::create_cirular_plot_buffers(", path,
                     ") malformed buffer value: ", *field);
      throw TavioException(kBuffers, "the buffer radius '", *field, "' in file '", path,
                           "' is not a number!");
    }
    buffers.add(std::make_unique<CircularPlotBuffer>(kBufferName, *radius));
  }
  if (buffers.count() == 0) {
    throw TavioException(kBuffers, "the header of file '", path, "' gives no buffer radius!");
  }
  notes.warn("create_cirular_plot_buffers", path);
  Logging::debug("InputReader::create_cirular_plot_buffers(", path, ") DONE.");
}

void PlotBufferReader::create_variables(const std::string& path, bool response) {
  Logging::debug("InputReader::create_variables(", path, ") ...");
  const SpatialContextList& buffers = builder_.data().buffers;
  const DataFile& data = file(path, kVariables);
  PlotList& plots = plotBufferPlots(builder_.plotSetList());
  if (response) {
    readResponseValues(data, plots);
  } else {
    readPredictorValues(data, plots, buffers);
  }
  Logging::debug("InputReader::create_variables(", path, ") DONE.");
}

const DataFile& PlotBufferReader::file(const std::string& path, std::string_view operation) {
  return cached(files_, path, operation, DataFile::load);
}

const MatrixFile& PlotBufferReader::matrixFile(const std::string& path,
                                               std::string_view operation) {
  return cached(matrices_, path, operation,
                [](const std::string& name) { return MatrixFile::open(name, usableCores()); });
}

void PlotBufferReader::release(const std::string& path) {
  files_.erase(path);
  matrices_.erase(path);
}

}  // namespace tavio
