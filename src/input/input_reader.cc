// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/input_reader.h"

#include <tinyxml2.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <string_view>

#include "base/file_fault.h"
#include "base/logging.h"
#include "base/tavio_exception.h"
#include "input/configuration_elements.h"
#include "input/data_file.h"
#include "input/element_names.h"
#include "model/constraint.h"
#include "settings/run_settings.h"

namespace tavio {

namespace {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

// What a leaf without a value is reported as.
enum class NoValue { kNoValue, kNoFilename, kInvalidValue };

// One configuration leaf and the wording of its messages.
struct Setting {
  std::string_view getter;  // the getter's name in the trace lines
  std::string_view path;    // elements below "Tavio", '/'-separated; the last is the tag
  // Picks the message no_value() gives when the element is there but has no content.
  NoValue no_value = NoValue::kNoValue;
  std::string_view reported_getter = {};  // the getter's name in messages, when it differs
  // Begins with the quote that closes the tag's name, since not_found() opens it just before the
  // tag.
  std::string_view not_found_tail = "' not found!";

  // "Configuration/Random_Seed" gives "Random_Seed"; a path without a slash is its own tag, as
  // npos + 1 wraps to 0.
  std::string_view tag() const { return path.substr(path.rfind('/') + 1); }
  std::string_view reported() const { return reported_getter.empty() ? getter : reported_getter; }
};

// Settings that give only a getter and a path take the default wording: "no value" for an empty
// element and "not found!" for a missing one.
constexpr Setting kNumberOfIterations{"getNumberOfIterations",
                                      "Configuration/Number_Of_Iterations"};
constexpr Setting kMaximumPlotsPerIteration{"getMaximumPlotsPerIteration",
                                            "Configuration/Maximum_Plots_Per_Iteration"};
constexpr Setting kIncludeZeroRegression{"getIncludeZeroRegression",
                                         "Configuration/Report_Zero_Regressions"};
constexpr Setting kDuplicatesAllowed{"getDuplicatesAllowedFlag",
                                     "Configuration/DuplicateSamples/Allow"};
constexpr Setting kDuplicateRetrials{"getDuplicateRetrials",
                                     "Configuration/DuplicateSamples/Retrials"};
constexpr Setting kUniqueEnforce{"getUniqueEnforceFlag", "Configuration/UniqueSamples/Enforce"};
constexpr Setting kFunctionalStability{"getFunctionalStability",
                                       "Configuration/FunctionalStability/Enable"};
constexpr Setting kMaximumOrder{"getMaximumOrder",
                                "Configuration/FunctionalStability/Maximum_Order"};
constexpr Setting kPercentage{"getPercentage",
                              "Configuration/FunctionalStability/Percentage_Of_Runs"};
constexpr Setting kStatistics{"getStatistics", "Configuration/Statistics"};
constexpr Setting kWritePlots{"getWritePlots", "Configuration/WritePlots"};
constexpr Setting kRandomSeed{"getRandomSeed", "Configuration/Random_Seed"};
constexpr Setting kSpatialAutocorrelation{"getSpatialAutocorrelation",
                                          "Configuration/SpatialAutocorrelation/Enable"};
constexpr Setting kSpatialWeights{"getSpatialWeights",
                                  "Configuration/SpatialAutocorrelation/Weights"};
constexpr Setting kScaleOfEffect{"getScaleOfEffect", "Configuration/ScaleOfEffect/Enable"};
constexpr Setting kFunctionalStabilityTest{"getFunctionalStabilityTest",
                                           "Configuration/FunctionalStability/Test"};
constexpr Setting kLogLevel{"getLogLevel", "Configuration/Log_Level"};
constexpr Setting kThreads{"getThreads", "Configuration/Threads"};
constexpr Setting kPlotSetType{"getPlotSetType", "PlotSet/Type"};
constexpr Setting kCoordinates{"getCoordinates", "PlotSet/Coordinates"};
// Serves the trace lines of getPlotBufferDistanceSource() only; the elements that decide the
// source have settings of their own.
constexpr Setting kDistanceSource{"getPlotBufferDistanceSource", "PlotSet/InputFiles"};
constexpr Setting kCoordinateFile{"getPlotCoordinatesFileName",
                                  "PlotSet/InputFiles/Plot_Coordinates", NoValue::kNoFilename};
// Trace lines carry the getter's own name, while faults are reported under the longer one given
// here.
constexpr Setting kDistanceMatrixFile{"getDistanceMatrixFileName",
                                      "PlotSet/InputFiles/Plot_Distances", NoValue::kNoFilename,
                                      "getPlotDistanceMatrixFileName", "' File not found!"};
constexpr Setting kPredictorFile{"getPredictorVariablesFileName",
                                 "PlotSet/InputFiles/Predictor_Variables", NoValue::kNoFilename};
constexpr Setting kResponseFile{"getResponseVariablesFileName",
                                "PlotSet/InputFiles/Response_Variables", NoValue::kNoFilename};
constexpr Setting kOutputBaseName{"getOutputBaseName", "PlotSet/OutputFiles/BaseName",
                                  NoValue::kNoFilename};
// An empty TimeStamp is reported like a wrong word, as an invalid value, and not as a missing one.
constexpr Setting kTimeStamp{"getTimeStamp", "PlotSet/OutputFiles/TimeStamp",
                             NoValue::kInvalidValue};
constexpr Setting kPairing{"getPairing", "PlotSet/Pairing"};
constexpr Setting kTargetCrs{"getTargetCrs", "PlotSet/Target_CRS"};
constexpr Setting kWritePlotsLayer{"getWritePlotsLayer", "PlotSet/OutputFiles/WritePlots_Layer"};
// The same element as kPlotLayer.element, but with the getter that chooses the distance source,
// which tests it for presence and names its tag in messages.
constexpr Setting kPlotLayerFile{"getPlotBufferDistanceSource", "PlotSet/InputFiles/Plot_Layer"};

// The children of a layer element: File, Layer, Id_Field and, for the
// predictor and response layers, Value_Field.
struct LayerSettings {
  // The container itself, used to see whether the layer is given; the other members are leaves
  // below it.
  Setting element;
  Setting file;
  Setting layer;
  Setting id_field;
  Setting value_field;
};

constexpr LayerSettings kPredictorLayer{
    {"getPredictorLayer", "PlotSet/InputFiles/Predictor_Layer"},
    {"getPredictorLayer", "PlotSet/InputFiles/Predictor_Layer/File", NoValue::kNoFilename},
    {"getPredictorLayer", "PlotSet/InputFiles/Predictor_Layer/Layer"},
    {"getPredictorLayer", "PlotSet/InputFiles/Predictor_Layer/Id_Field"},
    {"getPredictorLayer", "PlotSet/InputFiles/Predictor_Layer/Value_Field"}};
constexpr LayerSettings kResponseLayer{
    {"getResponseLayer", "PlotSet/InputFiles/Response_Layer"},
    {"getResponseLayer", "PlotSet/InputFiles/Response_Layer/File", NoValue::kNoFilename},
    {"getResponseLayer", "PlotSet/InputFiles/Response_Layer/Layer"},
    {"getResponseLayer", "PlotSet/InputFiles/Response_Layer/Id_Field"},
    {"getResponseLayer", "PlotSet/InputFiles/Response_Layer/Value_Field"}};
constexpr LayerSettings kPlotLayer{
    {"getPlotLayer", "PlotSet/InputFiles/Plot_Layer"},
    {"getPlotLayer", "PlotSet/InputFiles/Plot_Layer/File", NoValue::kNoFilename},
    {"getPlotLayer", "PlotSet/InputFiles/Plot_Layer/Layer"},
    {"getPlotLayer", "PlotSet/InputFiles/Plot_Layer/Id_Field"},
    // The plots' layer gives positions only: its values come from the
    // predictor and response files.
    {"getPlotLayer", ""}};

// The plots' role leaves the switch and takes the final return, so a value is returned on every
// path. The references point to constants and stay valid throughout the run.
const LayerSettings& layerSettings(LayerRole role) {
  switch (role) {
    case LayerRole::kPredictor:
      return kPredictorLayer;
    case LayerRole::kResponse:
      return kResponseLayer;
    case LayerRole::kPlots:
      break;
  }
  return kPlotLayer;
}

constexpr Setting kConstraints{"getConstraints", "PlotSet/Constraints"};
// Multiplier and SampleType are looked up by tag inside the Constraints element already found.
// Their full paths serve messages and the table of elements.
constexpr Setting kMultiplier{"getConstraints", "PlotSet/Constraints/Multiplier"};
constexpr Setting kSampleType{"getConstraints", "PlotSet/Constraints/SampleType"};

void trace_entry(const Setting& setting) {
  Logging::debug("InputReader::", setting.getter, "()...");
}

// Written only when the getter got its value; a fault thrown in between leaves the entry line
// without its DONE line.
void trace_done(const Setting& setting) {
  Logging::debug("InputReader::", setting.getter, "() DONE.");
}

// The fault text brings its own parentheses and the opening quote, and the closing quote is added
// here: "InputReader::getThreads() no value for tag 'Threads'".
TavioException tag_fault(const Setting& setting, std::string_view fault) {
  return TavioException(std::string("InputReader::").append(setting.reported()).append(fault),
                        setting.tag(), "'");
}

// Meant for a path that find_element() did not find: the detail walks the same path again to tell
// where it breaks off.
TavioException not_found(const XMLDocument& document, const Setting& setting) {
  return TavioException(std::string("InputReader::").append(setting.reported()).append("()'"),
                        setting.tag(), setting.not_found_tail)
      .with_detail(missing_element_detail(document, setting.path));
}

TavioException invalid_value(const Setting& setting) {
  return tag_fault(setting, "() invalid value for tag '");
}

// The invalid-value fault of a setting whose text is none of the values the
// table of elements lists for it, with that list.
TavioException invalid_choice(const Setting& setting, std::string_view text) {
  // A setting the table does not list yields an empty list of values instead of a null
  // dereference.
  const ConfigurationElement* element = find_configuration_element(setting.path);
  std::string values(element == nullptr ? std::string_view() : element->values);
  // Backticks around values in the table are dropped from the message.
  std::erase(values, '`');
  return invalid_value(setting).with_detail(setting.path, " takes ", values, "; '", text,
                                            "' is none of them");
}

// The run record lists the settings the run read, so every element a
// getter looks at is marked. The mark is the reader's bookkeeping, kept in
// the element's user data, and no part of the document's content.
int read_mark;
// Only the address of read_mark counts, not its value. The cast is needed because the getters look
// elements up through const references, while setting user data takes a mutable element.
void mark_read(const XMLElement& element) {
  const_cast<XMLElement&>(element).SetUserData(&read_mark);
}
bool was_read(const XMLElement& element) { return element.GetUserData() == &read_mark; }

TavioException no_value(const Setting& setting) {
  switch (setting.no_value) {
    case NoValue::kNoFilename:
      return tag_fault(setting, "() no filename for tag '");
    case NoValue::kInvalidValue:
      return invalid_value(setting);
    case NoValue::kNoValue:
      break;
  }
  return tag_fault(setting, "() no value for tag '");
}

// The element at `path` below the root element "Tavio", or nullptr when any
// element on the way is missing. The first child of each name is taken.
const XMLElement* find_element(const XMLDocument& document, std::string_view path) {
  const XMLElement* element = document.FirstChildElement("Tavio");
  std::size_t start = 0;
  while (element != nullptr && start <= path.size()) {
    // For the last name find() gives npos, which min() turns into the end of the path; start then
    // lies one past the size and ends the loop.
    const std::size_t end = std::min(path.find('/', start), path.size());
    element = element->FirstChildElement(std::string(path.substr(start, end - start)).c_str());
    start = end + 1;
  }
  // Marks the element at the end of the path but not those passed on the way, so a marked leaf may
  // sit in unmarked containers.
  if (element != nullptr) mark_read(*element);
  return element;
}

// The value of the element's first child node, or nullopt when it has none.
std::optional<std::string> value_text(const XMLElement& element) {
  const XMLNode* child = element.FirstChild();
  // An element such as <Threads></Threads> is present but has no child node; callers report that
  // apart from a missing element or treat it as empty text.
  if (child == nullptr) return std::nullopt;
  return std::string(child->Value());
}

// Writes the entry trace line and returns the leaf's value text; a missing
// element or value ends the run with the setting's message.
std::string leaf_text(const XMLDocument& document, const Setting& setting) {
  // The DONE line is left to the caller, so that a caller can check the text first and write the
  // line only for a value it accepts.
  trace_entry(setting);
  const XMLElement* leaf = find_element(document, setting.path);
  if (leaf == nullptr) throw not_found(document, setting);
  std::optional<std::string> text = value_text(*leaf);
  if (!text) throw no_value(setting);
  // The move is spelled out because the string is a part of the optional, which a plain return
  // would copy.
  return std::move(*text);
}

// Keeps out signs, a leading point and words before any parsing: "-5", ".5" and "inf" are no
// numbers here, although strtod would accept each of them.
bool starts_with_digit(std::string_view text) {
  return !text.empty() && text.front() >= '0' && text.front() <= '9';
}

// The number at the start of a setting's text, and whether the text goes on
// after it (as "1,000" or "250m" do).
template <typename T>
struct LeadingNumber {
  T value;
  bool goes_on;
};

// The number formed by the leading digits of a text that starts with a digit;
// nullopt for any other text and for a number too large to hold.
std::optional<LeadingNumber<std::uint64_t>> leading_integer(std::string_view text) {
  if (!starts_with_digit(text)) return std::nullopt;
  std::uint64_t value = 0;
  // Parsing stops at the first character that is no digit: "1,000" gives 1 with goes_on set, and
  // "12.5" gives 12.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // More digits than 64 bits can hold end here, so that no cut-off value is passed on.
  if (error != std::errc()) return std::nullopt;
  return LeadingNumber<std::uint64_t>{value, end != text.data() + text.size()};
}

// The leading part of a text that starts with a digit, read as a double;
// nullopt for any other text and for a number too large to be finite.
std::optional<LeadingNumber<double>> leading_decimal(const std::string& text) {
  if (!starts_with_digit(text)) return std::nullopt;
  char* end = nullptr;
  // strtod needs a terminated string, hence the std::string parameter where the integer version
  // takes a view. "250m" gives 250, with end left on the "m".
  const double value = std::strtod(text.c_str(), &end);
  // A number beyond the range of double comes back from strtod as infinity and is refused.
  if (!std::isfinite(value)) return std::nullopt;
  return LeadingNumber<double>{value, *end != '\0'};
}

// The warning for a number whose text goes on after it: the documented value
// `used` is taken, which is seldom what "1,000" or "250m" meant.
void warn_text_after_number(std::string_view getter, std::string_view tag, std::string_view text,
                            std::string_view used) {
  Logging::warning("InputReader::", getter, "() value '", text, "' for tag '", tag,
                   "' goes on after its number; ", used, " is used");
}

// The decimal number of `text` (nullopt when it is none), with the warning
// when the text goes on after it.
std::optional<double> decimal_setting(const std::string& text, std::string_view tag) {
  // Used for the Multiplier and for each distance. An empty result is no fault yet:
  // multiplier_of() throws on it, while getConstraints() logs it and passes over the distance.
  const std::optional<LeadingNumber<double>> number = leading_decimal(text);
  if (number && number->goes_on) {
    std::string used;
    append_general(used, number->value);
    warn_text_after_number("getConstraints", tag, text, used);
  }
  if (!number) return std::nullopt;
  return number->value;
}

// The value text of the child `setting` names in `parent`; a missing child or
// value ends the run with the setting's no-value message.
std::string child_text(const XMLElement& parent, const Setting& setting) {
  // Unlike leaf_text(), this gives a missing child the same message as an empty one, and it writes
  // no trace line.
  const XMLElement* child = parent.FirstChildElement(std::string(setting.tag()).c_str());
  if (child != nullptr) mark_read(*child);
  std::optional<std::string> text = child == nullptr ? std::nullopt : value_text(*child);
  if (!text) throw no_value(setting);
  return std::move(*text);
}

double multiplier_of(const XMLElement& constraints) {
  const std::optional<double> multiplier =
      decimal_setting(child_text(constraints, kMultiplier), kMultiplier.tag());
  // A negative multiplier ends here too, since its text does not start with a digit.
  if (!multiplier) throw invalid_value(kMultiplier);
  return *multiplier;
}

SampleType sample_type_of(const XMLElement& constraints) {
  const std::string text = child_text(constraints, kSampleType);
  // Only all-lower and all-upper spellings match; "Outside" goes on to the fault below, which
  // lists the values allowed.
  if (text == "outside" || text == "OUTSIDE") return OUTSIDE;
  if (text == "inside" || text == "INSIDE") return INSIDE;
  throw invalid_choice(kSampleType, text);
}

bool is_yes(std::string_view text) { return text == "yes" || text == "YES"; }

// An integer setting from `low` to `high` (by default the whole range of T).
template <typename T>
T integer_setting(const XMLDocument& document, const Setting& setting, std::uint64_t low = 0,
                  std::uint64_t high = std::numeric_limits<T>::max()) {
  const std::string text = leaf_text(document, setting);
  const std::optional<LeadingNumber<std::uint64_t>> number = leading_integer(text);
  // The range is checked on the 64-bit value before it is narrowed, so 70000 for a 16-bit setting
  // is refused instead of wrapping to 4464.
  if (!number || number->value < low || number->value > high) {
    throw invalid_value(setting).with_detail(setting.path, " takes a whole number from ", low,
                                             " to ", high, " written with digits only; '", text,
                                             "' is none");
  }
  trace_done(setting);
  // Text after the number is only warned of: "1,000" passes the range check as 1, and 1 is what
  // the run uses.
  if (number->goes_on) {
    std::string used;
    append_decimal(used, number->value);
    warn_text_after_number(setting.getter, setting.tag(), text, used);
  }
  // Cannot lose digits as long as `high` fits T, which the default limit ensures.
  return static_cast<T>(number->value);
}

// Whether an optional setting's element is missing; both trace lines are
// written then, since the missing element simply means the default.
bool absent(const XMLDocument& document, const Setting& setting) {
  // Writes nothing when the element is present, because the getter that then reads it writes its
  // own pair of lines. Finding the element already marks it as read.
  if (find_element(document, setting.path) != nullptr) return false;
  trace_entry(setting);
  trace_done(setting);
  return true;
}

// The leaf's value text, with both trace lines written.
std::string found_text(const XMLDocument& document, const Setting& setting) {
  // The DONE line comes before the caller looks at the text, so a fault over an unknown word
  // follows a completed pair of trace lines.
  std::string text = leaf_text(document, setting);
  trace_done(setting);
  return text;
}

// A flag: true exactly for yes or YES. Any text but those and no or NO is
// read as no all the same, with a warning, since "Yes" or "true" meant yes.
bool flag_setting(const XMLDocument& document, const Setting& setting) {
  const std::string text = found_text(document, setting);
  // The text itself is compared, not just the result, so that a plain no stays silent while "true"
  // or "Yes" is warned of.
  if (!is_yes(text) && text != "no" && text != "NO") {
    Logging::warning("InputReader::", setting.getter, "() value '", text, "' for tag '",
                     setting.tag(), "' is read as no; only yes or YES mean yes");
  }
  return is_yes(text);
}

// Adds the settings below `element`, whose path is `path`. As the getters
// do, only the first child element of each name is read.
void collect_settings(const XMLElement& element, const std::string& path,
                      std::vector<SettingRead>& settings) {
  // The views point to names the document owns, which stay in place during the walk. Each level of
  // the recursion has its own set, so equal names in different parents do not hide one another.
  std::set<std::string_view> seen;
  for (const XMLElement* child = element.FirstChildElement(); child != nullptr;
       child = child->NextSiblingElement()) {
    // A repeated element is passed over with all that lies below it, because the lookups take the
    // first of each name and never reach it.
    if (!seen.insert(child->Name()).second) continue;
    const std::string child_path = path.empty() ? child->Name() : path + "/" + child->Name();
    // Tested before the leaf case, since the children of Distance may have any name and are
    // gathered as the texts of one setting.
    if (child_path == std::string(kConstraints.path) + "/Distance") {
      // The mark on Distance, set by getConstraints(), speaks for its children, which are not
      // marked themselves.
      if (!was_read(*child)) continue;
      SettingRead distances{child_path, {}, true};
      for (const XMLElement* value = child->FirstChildElement(); value != nullptr;
           value = value->NextSiblingElement()) {
        // An empty child adds an empty text, so there is one text for each child, in document
        // order.
        distances.texts.push_back(value_text(*value).value_or(""));
      }
      settings.push_back(std::move(distances));
    } else if (child->FirstChildElement() == nullptr) {
      // A leaf no getter looked at is left out, even when its name is known.
      if (was_read(*child)) settings.push_back({child_path, {value_text(*child).value_or("")}});
    } else {
      // Containers are entered without asking for their mark, since find_element() marks only the
      // end of a path.
      collect_settings(*child, child_path, settings);
    }
  }
}

}  // namespace

// Reads and parses the whole file before any getter can run; the getters then look values up in
// this document. Collapsing whitespace matters to them: a value written on a line of its own with
// spaces around it arrives trimmed, so exact comparisons with words such as "yes" still match.
InputReader::InputReader(const std::string& configuration_path)
    : document_(std::make_unique<XMLDocument>(true, tinyxml2::COLLAPSE_WHITESPACE)) {
  Logging::debug("InputReader::InputReader(", configuration_path, ") read configuration file...");
  // Read through readRegularFile, so that a named pipe or a directory is
  // refused at once instead of blocking the run.
  const std::optional<std::string> text = readRegularFile(configuration_path);
  // No text means the file could not be read at all; an empty file gets past this and fails in the
  // parser, which reports an empty document as an error.
  if (!text) {
    throw TavioException("InputReader::InputReader could not read '", configuration_path, "'!")
        .with_detail(unreadable_file_detail(configuration_path));
  }
  if (document_->Parse(text->data(), text->size()) != tinyxml2::XML_SUCCESS) {
    // The parser's own words say what is wrong and where.
    throw TavioException("InputReader::InputReader could not read '", configuration_path, "'!")
        .with_detail("the XML parser reports, at line ", document_->ErrorLineNum(), ": ",
                     document_->ErrorStr());
  }
  Logging::debug("InputReader::InputReader(", configuration_path,
                 ") read configuration file DONE.");
  // Only warns, so a misspelt or superfluous element does not stop the run here. A required
  // element that is missing comes to light when its getter is called.
  warn_of_unknown_elements(*document_);
}

// Defined here because deleting the document through its unique_ptr needs the complete XMLDocument
// type, which the tinyxml2 header above provides.
InputReader::~InputReader() = default;

// Takes 0 to 65535, the range of the return type; zero is not refused here.
std::uint16_t InputReader::getNumberOfIterations() const {
  return integer_setting<std::uint16_t>(*document_, kNumberOfIterations);
}

std::uint16_t InputReader::getMaximumPlotsPerIteration() const {
  return integer_setting<std::uint16_t>(*document_, kMaximumPlotsPerIteration);
}

// The upper limit is that of int; a negative count is refused because its text does not start with
// a digit.
int InputReader::getDuplicateRetrials() const {
  return integer_setting<int>(*document_, kDuplicateRetrials);
}

std::uint16_t InputReader::getMaximumOrder() const {
  return integer_setting<std::uint16_t>(*document_, kMaximumOrder, 1, 5);
}

// "50%" is accepted as 50 with a warning, whereas 0 and 101 are refused.
std::uint16_t InputReader::getPercentage() const {
  return integer_setting<std::uint16_t>(*document_, kPercentage, 1, 100);
}

// No value means the element is absent; a seed of 0 is a value like any other. An element that is
// present but empty throws instead of counting as absent.
std::optional<std::uint32_t> InputReader::getRandomSeed() const {
  if (absent(*document_, kRandomSeed)) return std::nullopt;
  return integer_setting<std::uint32_t>(*document_, kRandomSeed);
}

// Missing means debug. Unlike the other word settings, this one writes its DONE line after the
// check, so an unknown level leaves only the entry line.
LogLevel InputReader::getLogLevel() const {
  if (absent(*document_, kLogLevel)) return LogLevel::kDebug;
  const std::string text = leaf_text(*document_, kLogLevel);
  LogLevel level = LogLevel::kDebug;
  if (text == "INFO" || text == "info") {
    level = LogLevel::kInfo;
  } else if (text == "ERROR" || text == "error") {
    // DEBUG and debug need no branch of their own: they pass the last test and keep the initial
    // level.
    level = LogLevel::kError;
  } else if (text != "DEBUG" && text != "debug") {
    throw invalid_choice(kLogLevel, text);
  }
  trace_done(kLogLevel);
  return level;
}

// Without the element the choice is left to the caller, by an empty result; a given number must
// lie between 1 and kMaximumThreads, so 0 does not stand for automatic.
std::optional<std::uint16_t> InputReader::getThreads() const {
  if (absent(*document_, kThreads)) return std::nullopt;
  return integer_setting<std::uint16_t>(*document_, kThreads, 1, kMaximumThreads);
}

// This flag and the ones read the same way below are required: a missing element throws, and only
// a present one with an odd word falls back to no.
bool InputReader::getIncludeZeroRegression() const {
  return flag_setting(*document_, kIncludeZeroRegression);
}

bool InputReader::getDuplicatesAllowedFlag() const {
  return flag_setting(*document_, kDuplicatesAllowed);
}

bool InputReader::getUniqueEnforceFlag() const {
  return flag_setting(*document_, kUniqueEnforce);
}

bool InputReader::getFunctionalStability() const {
  return flag_setting(*document_, kFunctionalStability);
}

bool InputReader::getStatistics() const { return flag_setting(*document_, kStatistics); }

bool InputReader::getWritePlots() const { return flag_setting(*document_, kWritePlots); }

// Stricter than flag_setting(): a word such as "true" throws here instead of being read as no with
// a warning.
bool InputReader::getTimeStamp() const {
  const std::string text = found_text(*document_, kTimeStamp);
  if (is_yes(text)) return true;
  if (text == "no" || text == "NO") return false;
  throw invalid_choice(kTimeStamp, text);
}

// The order of the two tests matters: absent() turns a missing element into false before
// flag_setting(), which would throw for it.
bool InputReader::getSpatialAutocorrelation() const {
  return !absent(*document_, kSpatialAutocorrelation) &&
         flag_setting(*document_, kSpatialAutocorrelation);
}

// Missing means inverse distance. These words are matched in lower case only, so
// "Inverse-Distance" is a fault.
SpatialWeights InputReader::getSpatialWeights() const {
  if (absent(*document_, kSpatialWeights)) return SpatialWeights::kInverseDistance;
  const std::string text = found_text(*document_, kSpatialWeights);
  if (text == "inverse-distance") return SpatialWeights::kInverseDistance;
  if (text == "inverse-distance-squared") return SpatialWeights::kInverseDistanceSquared;
  throw invalid_choice(kSpatialWeights, text);
}

bool InputReader::getScaleOfEffect() const {
  return !absent(*document_, kScaleOfEffect) && flag_setting(*document_, kScaleOfEffect);
}

// Missing and "documented" give the same result; any word but the two listed throws.
FunctionalStabilityTest InputReader::getFunctionalStabilityTest() const {
  if (absent(*document_, kFunctionalStabilityTest)) return FunctionalStabilityTest::kDocumented;
  const std::string text = found_text(*document_, kFunctionalStabilityTest);
  if (text == "documented") return FunctionalStabilityTest::kDocumented;
  if (text == "nested") return FunctionalStabilityTest::kNested;
  throw invalid_choice(kFunctionalStabilityTest, text);
}

// Three spellings of each type are taken and no other mixture of capitals: "plot-Buffer" throws.
// The setting is required and has no default.
PlotSetType InputReader::getPlotSetType() const {
  const std::string text = found_text(*document_, kPlotSetType);
  if (text == "Plot-Buffer" || text == "PLOT-BUFFER" || text == "plot-buffer") {
    return PlotSetType::kPlotBuffer;
  }
  if (text == "Plot-Plot" || text == "PLOT-PLOT" || text == "plot-plot") {
    return PlotSetType::kPlotPlot;
  }
  throw invalid_choice(kPlotSetType, text);
}

// A missing element and "planar" give the same answer; hasCoordinates() tells the two apart.
CoordinateKind InputReader::getCoordinates() const {
  if (absent(*document_, kCoordinates)) return CoordinateKind::kPlanar;
  const std::string text = found_text(*document_, kCoordinates);
  if (text == "planar" || text == "PLANAR") return CoordinateKind::kPlanar;
  if (text == "lonlat" || text == "LONLAT") return CoordinateKind::kLonLat;
  throw invalid_choice(kCoordinates, text);
}

// Decides by the presence of elements alone, without reading their values; an empty file name
// shows only when the getter for that name is called.
InputReader::DistanceSource InputReader::getPlotBufferDistanceSource() const {
  trace_entry(kDistanceSource);
  // All three are looked up before any test, which also marks those present as read.
  const bool matrix = find_element(*document_, kDistanceMatrixFile.path) != nullptr;
  const bool coordinates = find_element(*document_, kCoordinateFile.path) != nullptr;
  const bool layer = find_element(*document_, kPlotLayerFile.path) != nullptr;
  // Covers the layer with either or both of the others. Past this test a layer stands alone, and
  // only matrix and coordinates can still clash.
  if (layer && (matrix || coordinates)) {
    throw TavioException("InputReader::getPlotBufferDistanceSource() Plot-Buffer data need "
                         "exactly one of the tags '",
                         kDistanceMatrixFile.tag(), "', '", kCoordinateFile.tag(), "' and '",
                         kPlotLayerFile.tag(), "', not two!");
  }
  if (matrix && coordinates) {
    throw TavioException("InputReader::getPlotBufferDistanceSource() Plot-Buffer data need "
                         "exactly one of the tags '",
                         kDistanceMatrixFile.tag(), "' and '", kCoordinateFile.tag(),
                         "', not both!");
  }
  // None: the matrix's own message, as before the coordinates could stand
  // in for it, and the other choices.
  if (!layer && !matrix && !coordinates) {
    // Starts from the fault for a missing matrix, whose detail says where the path breaks off, and
    // puts the other two choices behind that detail.
    TavioException fault = not_found(*document_, kDistanceMatrixFile);
    throw fault.with_detail(fault.detail(),
                            "; Plot-Buffer data take their distances from the distance matrix "
                            "named there, or else from the id;x;y lines of the file named in '",
                            kCoordinateFile.path, "', or from a GIS layer given as '",
                            kPlotLayerFile.tag(), "' with File and Id_Field");
  }
  trace_done(kDistanceSource);
  // Exactly one of the three is true by now, so without layer and matrix it must be the
  // coordinates.
  if (layer) return DistanceSource::kLayer;
  return matrix ? DistanceSource::kMatrix : DistanceSource::kCoordinates;
}

// Tells whether the element is there at all, even if empty. It writes no trace lines, but it marks
// the element as read.
bool InputReader::hasCoordinates() const {
  return find_element(*document_, kCoordinates.path) != nullptr;
}

// Plots are paired by order unless the element says otherwise; both words are taken in all-lower
// or all-upper case.
PlotPairing InputReader::getPairing() const {
  if (absent(*document_, kPairing)) return PlotPairing::kOrder;
  const std::string text = found_text(*document_, kPairing);
  if (text == "order" || text == "ORDER") return PlotPairing::kOrder;
  if (text == "id" || text == "ID") return PlotPairing::kId;
  throw invalid_choice(kPairing, text);
}

// The text is passed on as written, without a check that it names a reference system. An empty
// element throws and does not count as absent.
std::optional<std::string> InputReader::getTargetCrs() const {
  if (absent(*document_, kTargetCrs)) return std::nullopt;
  return found_text(*document_, kTargetCrs);
}

bool InputReader::getWritePlotsLayer() const {
  if (absent(*document_, kWritePlotsLayer)) return false;
  const bool yes = flag_setting(*document_, kWritePlotsLayer);
  // The type is asked for last, because getPlotSetType() throws when it is missing or unknown and
  // writes trace lines of its own. A matrix beside Plot-Plot data is no fault here.
  if (yes && find_element(*document_, kDistanceMatrixFile.path) != nullptr &&
      getPlotSetType() == PlotSetType::kPlotBuffer) {
    throw TavioException("InputReader::getWritePlotsLayer() the tag '", kWritePlotsLayer.tag(),
                         "' maps the plots at their positions, which the distance matrix '",
                         kDistanceMatrixFile.tag(), "' does not give!")
        .with_detail("give the plots' positions with Plot_Coordinates or Plot_Layer instead of "
                     "the matrix, or set WritePlots_Layer to no");
  }
  return yes;
}

// Tells whether the role's data come from a layer, and refuses a predictor or response given both
// as a layer and as a file.
bool InputReader::hasLayer(LayerRole role) const {
  const LayerSettings& settings = layerSettings(role);
  trace_entry(settings.element);
  const bool layer = find_element(*document_, settings.element.path) != nullptr;
  // The plots' layer is left out because its rivals are the matrix and the coordinates, a clash
  // that getPlotBufferDistanceSource() refuses.
  if (layer && role != LayerRole::kPlots) {
    const Setting& file = role == LayerRole::kPredictor ? kPredictorFile : kResponseFile;
    if (find_element(*document_, file.path) != nullptr) {
      throw TavioException("InputReader::", settings.element.getter, "() the tags '",
                           file.tag(), "' and '", settings.element.tag(),
                           "' both give the ", role == LayerRole::kPredictor ? "predictor" : "response",
                           " plots; give one of them!");
    }
  }
  trace_done(settings.element);
  return layer;
}

// Expects a layer that hasLayer() found: for an absent one, the lookup of File throws. The fields
// are read in a fixed order, so with several faults the first in the order File, Layer, Id_Field,
// Value_Field is reported.
LayerSource InputReader::getLayer(LayerRole role) const {
  const LayerSettings& settings = layerSettings(role);
  LayerSource source;
  source.role = role;
  source.file = found_text(*document_, settings.file);
  // Layer is the one optional child; without it source.layer keeps its initial state.
  if (!absent(*document_, settings.layer)) source.layer = found_text(*document_, settings.layer);
  source.id_field = found_text(*document_, settings.id_field);
  // The plots' settings have an empty path for the value field, so looking it up would end in a
  // not-found fault.
  if (role != LayerRole::kPlots) source.value_field = found_text(*document_, settings.value_field);
  return source;
}

// Like the file name getters after it, this returns the text as written and opens nothing; an
// empty element is reported as "no filename".
std::string InputReader::getPlotCoordinatesFileName() const {
  return found_text(*document_, kCoordinateFile);
}

std::string InputReader::getDistanceMatrixFileName() const {
  return found_text(*document_, kDistanceMatrixFile);
}

std::string InputReader::getPredictorVariablesFileName() const {
  return found_text(*document_, kPredictorFile);
}

std::string InputReader::getResponseVariablesFileName() const {
  return found_text(*document_, kResponseFile);
}

// Required as well; a missing BaseName throws and no default name is made up.
std::string InputReader::getOutputBaseName() const {
  return found_text(*document_, kOutputBaseName);
}

// Call this after the getters whose settings should appear, since only elements marked by then are
// listed. The order is that of the document, not that of the calls.
std::vector<SettingRead> InputReader::getSettingsRead() const {
  std::vector<SettingRead> settings;
  if (const XMLElement* root = document_->FirstChildElement("Tavio")) {
    collect_settings(*root, "", settings);
  }
  return settings;
}

// Builds a new list from the Constraints element on each call. Multiplier and SampleType are read
// first, so a fault in them is reported before one in a distance.
ConstraintList& InputReader::getConstraints() {
  trace_entry(kConstraints);
  const XMLElement* constraints = find_element(*document_, kConstraints.path);
  if (constraints == nullptr) throw not_found(*document_, kConstraints);
  const double multiplier = multiplier_of(*constraints);
  const SampleType sample_type = sample_type_of(*constraints);
  auto list = std::make_unique<ConstraintList>();
  // Every child element of the first Distance element is a distance,
  // whatever its name.
  const XMLElement* distances = constraints->FirstChildElement("Distance");
  // Lets getSettingsRead() list the distances; the mark on this one element stands for all its
  // children.
  if (distances != nullptr) mark_read(*distances);
  // A missing Distance element starts the loop at nullptr and so ends, like an empty one, in the
  // "no values" fault below.
  for (const XMLElement* value = distances == nullptr ? nullptr : distances->FirstChildElement();
       value != nullptr; value = value->NextSiblingElement()) {
    const std::optional<std::string> text = value_text(*value);
    // A distance element without content stops the run, whereas one whose text is no number is
    // logged and passed over further down.
    if (!text) {
      throw TavioException("InputReader::getConstraints() no value for Distance constraint");
    }
    if (const std::optional<double> distance = decimal_setting(*text, value->Name())) {
      // Both factors are finite by themselves, but their product may not be: a distance of 1e308
      // with a Multiplier of 10 exceeds the range of double.
      if (!std::isfinite(*distance * multiplier)) {
        throw TavioException("InputReader::getConstraints() the Multiplier ",
                             child_text(*constraints, kMultiplier), " times the distance ", *text,
                             " is not a finite number!");
      }
      // The distance is handed over unmultiplied, with the multiplier beside it.
      list->add(
          std::make_unique<DistanceConstraint>("DISTANCE", *distance, multiplier, sample_type));
    } else {
      // The run goes on with the remaining values: of "100", "abc" and "300", two constraints are
      // made. A negative distance is passed over in the same way.
      Logging::error("InputReader::getConstraints() value ", *text,
                     " not valid for Distance constraint!");
    }
  }
  // Also reached when there were values but none of them was a number.
  if (list->count() == 0) {
    throw TavioException("InputReader::getConstraints() no values for '", "Distance", "'");
  }
  // Constraints are numbered with 16 bits in the run and the result files.
  if (list->count() > kMaximumConstraints) {
    throw TavioException("InputReader::getConstraints() too many distance constraints: ",
                         list->count(), ", the limit is ", kMaximumConstraints, "!");
  }
  trace_done(kConstraints);
  // The reader keeps the list, so the reference outlives this call and must not be used after the
  // reader is gone. A further call adds another list and leaves the earlier ones in place.
  return *constraint_lists_.emplace_back(std::move(list));
}

}  // namespace tavio
