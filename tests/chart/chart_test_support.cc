// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/chart_test_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace tavio::chart::testing {
namespace {

// The layout as the aggregated file has it, written out here rather than
// taken from the code under test.
const char* const kPrefixes[] = {"PLT", "SST", "SSR", "SSE", "MSE", "F", "RR", "R"};
const std::pair<const char*, const char*> kDefaultStatistics[] = {
    {"-MEAN", "0.5"}, {"-MIN", "0.1"}, {"-MAX", "0.9"},
    {"-VAR", "0.01"}, {"-KON", "0.02"}, {"-SDE", "0.01"}};

std::vector<std::string> columns(bool optional_quantities) {
  std::vector<std::string> names = {"CONSTR", "S_TYPE", "C_VALUE", "C_MULTIP", "C_MVALUE",
                                    "RUNS"};
  for (const char* prefix : kPrefixes) {
    for (const auto& [suffix, value] : kDefaultStatistics) names.push_back(std::string(prefix) + suffix);
  }
  if (optional_quantities) {
    for (const auto& [suffix, value] : kDefaultStatistics) names.push_back(std::string("MI") + suffix);
    names.emplace_back("MI-P05");
  }
  return names;
}

std::vector<std::string> environment_with(const std::map<std::string, std::string>& changes) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text(*entry);
    if (!changes.contains(text.substr(0, text.find('=')))) entries.push_back(text);
  }
  for (const auto& [name, value] : changes) entries.push_back(name + "=" + value);
  return entries;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (std::string& text : texts) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

}  // namespace

void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::size_t AggregatedFile::row(const std::string& sample_type, const std::string& distance,
                                int runs, const std::string& multiplier) {
  std::map<std::string, std::string> cells = {
      {"CONSTR", "DISTANCE"}, {"S_TYPE", sample_type},   {"C_VALUE", distance},
      {"C_MULTIP", multiplier}, {"C_MVALUE", distance}, {"RUNS", std::to_string(runs)}};
  for (const char* prefix : kPrefixes) {
    for (const auto& [suffix, value] : kDefaultStatistics) cells[std::string(prefix) + suffix] = value;
  }
  if (optional_quantities_) {
    for (const auto& [suffix, value] : kDefaultStatistics) cells[std::string("MI") + suffix] = value;
    cells["MI-P05"] = "0.05";
  }
  for (const auto& [column, value] : added_) cells[column] = value;
  rows_.push_back(std::move(cells));
  return rows_.size() - 1;
}

void AggregatedFile::set(std::size_t row, const std::string& column, const std::string& text) {
  rows_.at(row).at(column) = text;
}

void AggregatedFile::add_column(const std::string& column, const std::string& value) {
  added_.emplace_back(column, value);
  for (auto& cells : rows_) cells[column] = value;
}

std::vector<std::string> AggregatedFile::all_columns() const {
  std::vector<std::string> names = columns(optional_quantities_);
  for (const auto& [column, value] : added_) names.push_back(column);
  return names;
}

std::string AggregatedFile::header() const {
  std::string line;
  for (const std::string& column : all_columns()) line += column + ",";
  return line + "\n";
}

std::string AggregatedFile::text() const {
  std::string text = header();
  for (const auto& cells : rows_) {
    for (const std::string& column : all_columns()) text += cells.at(column) + ",";
    text += "\n";
  }
  return text;
}

std::filesystem::path example_file() {
  return std::filesystem::path(CHART_TEST_DATA) / "example_aggr.csv";
}

ProcessResult run_chart_binary(const std::vector<std::string>& arguments,
                               const std::filesystem::path& directory,
                               const std::map<std::string, std::string>& environment,
                               const std::string& program) {
  const ScratchDirectory capture;
  const std::string out_path = (capture.path() / "out").string();
  const std::string err_path = (capture.path() / "err").string();
  std::vector<std::string> argv_texts = {program};
  argv_texts.insert(argv_texts.end(), arguments.begin(), arguments.end());
  std::vector<std::string> env_texts = environment_with(environment);
  std::vector<char*> argv = pointers(argv_texts);
  std::vector<char*> envp = pointers(env_texts);
  const std::string where = directory.string();

  const pid_t child = ::fork();
  if (child == 0) {
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int in = ::open("/dev/null", O_RDONLY);
    if (out >= 0 && err >= 0 && in >= 0 && ::dup2(in, 0) >= 0 && ::dup2(out, 1) >= 0 &&
        ::dup2(err, 2) >= 0 && ::chdir(where.c_str()) == 0) {
      ::execve(argv[0], argv.data(), envp.data());
    }
    ::_exit(126);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(out_path),
          read_file(err_path)};
}

bool gnuplot_available() {
  const char* path = std::getenv("PATH");
  std::istringstream directories(path ? path : "");
  std::string directory;
  while (std::getline(directories, directory, ':')) {
    const std::filesystem::path candidate = std::filesystem::path(directory) / "gnuplot";
    if (::access(candidate.c_str(), X_OK) == 0) return true;
  }
  return false;
}

namespace {

// The attributes of element, or of the nearest enclosing element that has them.
struct Inherited {
  std::string transform, anchor;
  double font_size = 0.0;
};

void collect_svg_texts(const tinyxml2::XMLElement* element, Inherited inherited,
                       std::vector<SvgText>& texts) {
  for (; element != nullptr; element = element->NextSiblingElement()) {
    Inherited here = inherited;
    if (const char* transform = element->Attribute("transform")) here.transform = transform;
    if (const char* anchor = element->Attribute("text-anchor")) here.anchor = anchor;
    if (const char* size = element->Attribute("font-size")) here.font_size = std::atof(size);
    if (std::string(element->Name()) == "text") {
      SvgText text;
      for (const tinyxml2::XMLElement* span = element->FirstChildElement("tspan"); span;
           span = span->NextSiblingElement("tspan")) {
        if (span->GetText()) text.text += span->GetText();
      }
      if (text.text.empty() && element->GetText()) text.text = element->GetText();
      text.font_size = here.font_size;
      text.anchor = here.anchor.empty() ? "start" : here.anchor;
      std::sscanf(here.transform.c_str(), "translate(%lf,%lf)", &text.x, &text.y);
      text.vertical = here.transform.find("rotate(270)") != std::string::npos ||
                      here.transform.find("rotate(-90)") != std::string::npos;
      texts.push_back(std::move(text));
      continue;
    }
    collect_svg_texts(element->FirstChildElement(), here, texts);
  }
}

}  // namespace

std::vector<SvgText> svg_texts(const std::filesystem::path& svg) {
  tinyxml2::XMLDocument document;
  std::vector<SvgText> texts;
  if (document.LoadFile(svg.c_str()) != tinyxml2::XML_SUCCESS) return texts;
  collect_svg_texts(document.RootElement(), {}, texts);
  return texts;
}

TextBox estimated_box(const SvgText& text) {
  std::size_t characters = 0;
  for (const char c : text.text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  const double length = 0.6 * text.font_size * static_cast<double>(characters);
  const double start = text.anchor == "middle" ? -length / 2 : text.anchor == "end" ? -length : 0;
  const double above = 0.8 * text.font_size, below = 0.2 * text.font_size;
  if (text.vertical) {
    // Reading upwards: the text runs up from the anchor, its top to the left.
    return {text.x - above, text.y - start - length, text.x + below, text.y - start};
  }
  return {text.x + start, text.y - above, text.x + start + length, text.y + below};
}

std::pair<std::uint32_t, std::uint32_t> png_size(const std::filesystem::path& path) {
  const std::string bytes = read_file(path);
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
      bytes.compare(12, 4, "IHDR") != 0) {
    return {0, 0};
  }
  const auto big_endian = [&](std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
  };
  return {big_endian(16), big_endian(20)};
}

}  // namespace tavio::chart::testing
