// SPDX-License-Identifier: GPL-3.0-or-later
// Reading speed and memory of the plot data files.
//
// Plot-Buffer: a data set of n plots (default 5,000: a matrix of n x n
// distances with a header row, a predictor file with five buffers, a
// response file) is generated in a directory (a temporary one, or the one
// given, where the files are kept for the next run). The bench times the
// whole reading (validation, matrix, predictor and response values), best of
// the rounds, against one from_chars pass over every field of the matrix's
// text in memory on 8 threads, and reports the peak memory of the process
// after the reading, before the baseline loads the text. It then times the
// first exclusion of a constraint, which builds its exclusion rows, on both
// sides of a middle distance, against one pass over as many doubles as the
// list stores on the same 8 threads.
// plot-buffer-read reads the data set once and nothing else, for measuring
// the peak memory from outside (/usr/bin/time -v).
// Plot-Plot: two files of n plots (default 100,000) with coordinates, read
// with their coordinate-indexed distances.
//
// Usage: reading_bench [plot-buffer|plot-buffer-read|plot-plot|all] [plots] [rounds] [dir]
#include <sys/resource.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "input/plot_buffer_reader.h"
#include "input/plot_plot_reader.h"
#include "model/constraint.h"
#include "model/exclusion_source.h"
#include "model/plot_selection.h"
#include "model/plot_set.h"

namespace fs = std::filesystem;
using tavio::PlotBufferReader;
using tavio::PlotPlotReader;
using tavio::PlotData;

namespace {

// A pseudo-random value in [0, 1) that depends only on (a, b).
double hashed(std::uint64_t a, std::uint64_t b) {
  std::uint64_t x = a * 0x9E3779B97F4A7C15ULL ^ (b + 0x632BE59BD9B4E019ULL);
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9ULL;
  x ^= x >> 29;
  return static_cast<double>(x >> 11) / 9007199254740992.0;
}

// Buffered writing of fields and line ends to a file.
class Writer {
 public:
  explicit Writer(const fs::path& path) : out_(std::fopen(path.c_str(), "wb")) {}
  ~Writer() { std::fclose(out_); }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  void text(std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), out_); }
  void number(double value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value,
                                   std::chars_format::fixed, 2).ptr;
    std::fwrite(buffer, 1, static_cast<std::size_t>(end - buffer), out_);
  }

 private:
  std::FILE* out_;
};

std::string plotId(std::size_t i) {
  char buffer[24] = {'P'};
  const char* end = std::to_chars(buffer + 1, buffer + sizeof buffer, i + 1).ptr;
  return std::string(buffer, static_cast<std::size_t>(end - buffer));
}

void writePlotBuffer(const fs::path& dir, std::size_t n) {
  Writer matrix(dir / "distances.csv");
  matrix.text("ID");
  for (std::size_t j = 0; j < n; ++j) {
    matrix.text(";");
    matrix.text(plotId(j));
  }
  matrix.text("\n");
  for (std::size_t i = 0; i < n; ++i) {
    matrix.text(plotId(i));
    for (std::size_t j = 0; j < n; ++j) {
      matrix.text(";");
      matrix.number(i == j ? 0.0 : 10.0 + 9990.0 * hashed(std::min(i, j), std::max(i, j)));
    }
    matrix.text("\n");
  }
  Writer predictor(dir / "predictors.csv");
  predictor.text("ID;100;250;500;1000;2000\n");
  Writer response(dir / "responses.csv");
  for (std::size_t i = 0; i < n; ++i) {
    predictor.text(plotId(i));
    for (int b = 0; b < 5; ++b) {
      predictor.text(";");
      predictor.number(-5.0 + 10.0 * hashed(i, 100 + b));
    }
    predictor.text("\n");
    response.text(plotId(i));
    response.text(";");
    response.number(20.0 * hashed(i, 7));
    response.text("\n");
  }
}

void writePlotPlot(const fs::path& path, std::size_t n, std::uint64_t salt) {
  Writer out(path);
  for (std::size_t i = 0; i < n; ++i) {
    out.text(plotId(i));
    out.text(";");
    out.number(10000.0 * hashed(i, salt));
    out.text(";");
    out.number(10000.0 * hashed(i, salt + 1));
    out.text(";");
    out.number(-5.0 + 10.0 * hashed(i, salt + 2));
    out.text("\n");
  }
}

// The best of `rounds` wall-clock times of `work`, in seconds.
double bestSeconds(int rounds, const std::function<void()>& work) {
  double best = 1e300;
  for (int round = 0; round < rounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

constexpr unsigned kBaselineThreads = 8;

// Runs work(begin, end) on kBaselineThreads threads over equal parts of
// [0, count); returns the sum of their results.
double onBaselineThreads(std::size_t count,
                         const std::function<double(std::size_t, std::size_t)>& work) {
  std::vector<double> results(kBaselineThreads, 0.0);
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < kBaselineThreads; ++t) {
    threads.emplace_back([&, t] {
      results[t] = work(count * t / kBaselineThreads, count * (t + 1) / kBaselineThreads);
    });
  }
  for (std::thread& thread : threads) thread.join();
  return std::accumulate(results.begin(), results.end(), 0.0);
}

bool isFieldEnd(char c) { return c == ';' || c == ',' || c == ' ' || c == '\n' || c == '\r'; }

// from_chars over every field of `text` on kBaselineThreads threads, each
// starting at the first field that begins in its part: numbers where they
// stand, other fields (the ids) passed over.
double convertEveryField(const std::string& text) {
  return onBaselineThreads(text.size(), [&text](std::size_t begin, std::size_t end) {
    const char* position = text.data() + begin;
    const char* const stop = text.data() + end;
    const char* const text_end = text.data() + text.size();
    if (begin > 0 && !isFieldEnd(position[-1])) {
      while (position < stop && !isFieldEnd(*position)) ++position;
    }
    double sum = 0.0;
    while (position < stop) {
      if (isFieldEnd(*position)) {
        ++position;
        continue;
      }
      double value = 0.0;
      const auto [after, status] = std::from_chars(position, text_end, value);
      if (status == std::errc()) sum += value;
      position = after;
      while (position < text_end && !isFieldEnd(*position)) ++position;
    }
    return sum;
  });
}

// One pass over `count` doubles on kBaselineThreads threads.
double passOverDoubles(const std::vector<double>& values) {
  return onBaselineThreads(values.size(), [&values](std::size_t begin, std::size_t end) {
    return std::accumulate(values.begin() + static_cast<std::ptrdiff_t>(begin),
                           values.begin() + static_cast<std::ptrdiff_t>(end), 0.0);
  });
}

struct PlotBufferFiles {
  std::string matrix, predictor, response;
};

PlotBufferFiles plotBufferFiles(const fs::path& dir, std::size_t n) {
  const fs::path marker = dir / ("plots_" + std::to_string(n));
  if (!fs::exists(marker)) {
    writePlotBuffer(dir, n);
    std::ofstream(marker) << n << "\n";
  }
  return {(dir / "distances.csv").string(), (dir / "predictors.csv").string(),
          (dir / "responses.csv").string()};
}

// The run's reading sequence into the reader's plot data.
void readPlotBuffer(const PlotBufferFiles& files, PlotBufferReader& reader) {
  reader.validatePlotBufferDataSet(files.matrix, files.predictor, files.response);
  reader.readPlotDistanceMatrix(files.matrix);
  reader.readVariables(files.predictor, tavio::PlotRole::kPredictor);
  reader.readVariables(files.response, tavio::PlotRole::kResponse);
}

tavio::ExclusionSource& plotBufferDistances(const PlotData& data) {
  return *data.sets.getPlotSet(tavio::kPlotBufferSetName)->getDistances();
}

void benchPlotBufferRead(const fs::path& dir, std::size_t n) {
  const PlotBufferFiles files = plotBufferFiles(dir, n);
  const auto start = std::chrono::steady_clock::now();
  PlotData data;
  PlotBufferReader reader(data);
  readPlotBuffer(files, reader);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("plot-buffer: %zu plots read in %.3f s; peak memory %.0f MB\n", n, took.count(),
              peakMegabytes());
}

// Seconds of the first exclusion at (d, sample type), which builds the rows.
double firstExclusionSeconds(tavio::ExclusionSource& distances, std::size_t n, double d,
                             tavio::SampleType sample_type) {
  tavio::PlotSelection selection(n);
  selection.selectAll();
  const auto start = std::chrono::steady_clock::now();
  distances.exclude(0, d, sample_type, selection);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return took.count();
}

void benchPlotBuffer(const fs::path& dir, std::size_t n, int rounds) {
  const PlotBufferFiles files = plotBufferFiles(dir, n);
  std::size_t pairs = 0;
  double outside = 0.0;
  double inside = 0.0;
  {
    auto data = std::make_unique<PlotData>();
    auto reader = std::make_unique<PlotBufferReader>(*data);
    const double reading = bestSeconds(rounds, [&] {
      reader.reset();
      data = std::make_unique<PlotData>();
      reader = std::make_unique<PlotBufferReader>(*data);
      readPlotBuffer(files, *reader);
    });
    tavio::ExclusionSource& distances = plotBufferDistances(*data);
    pairs = n * (n - 1) / 2;
    std::printf("plot-buffer: %zu plots, %zu pairs\n", n, pairs);
    std::printf("  reading and validating the three files: %.3f s\n", reading);
    std::printf("  peak memory after reading: %.0f MB (%.2f bytes per n^2)\n", peakMegabytes(),
                peakMegabytes() * 1048576.0 / (static_cast<double>(n) * static_cast<double>(n)));
    outside = firstExclusionSeconds(distances, n, 5000.0, tavio::OUTSIDE);
    inside = firstExclusionSeconds(distances, n, 5000.0, tavio::INSIDE);
    std::printf("  exclusion rows at d = 5000: OUTSIDE %.3f s, INSIDE %.3f s; peak %.0f MB\n",
                outside, inside, peakMegabytes());
  }
  {
    const std::vector<double> stored(pairs, 1.0);
    double sum = 0.0;
    const double pass = bestSeconds(rounds, [&] { sum = passOverDoubles(stored); });
    std::printf("  one pass over %zu doubles on %u threads: %.3f s (checksum %.0f)\n", pairs,
                kBaselineThreads, pass, sum);
  }
  std::string text;
  {
    std::ifstream in(files.matrix, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
  }
  double sum = 0.0;
  const double baseline = bestSeconds(rounds, [&] { sum = convertEveryField(text); });
  std::printf("  matrix %.1f MB; from_chars over every field on %u threads: %.3f s (checksum %.0f)\n",
              static_cast<double>(text.size()) / 1e6, kBaselineThreads, baseline, sum);
}

void benchPlotPlot(const fs::path& dir, std::size_t n) {
  writePlotPlot(dir / "a.csv", n, 11);
  writePlotPlot(dir / "b.csv", n, 23);
  const double reading = bestSeconds(3, [&] {
    PlotData data;
    PlotPlotReader reader(data);
    reader.readPlotVariables((dir / "a.csv").string(), tavio::PlotRole::kPredictor);
    reader.readPlotVariables((dir / "b.csv").string(), tavio::PlotRole::kResponse);
  });
  std::printf("plot-plot: 2 x %zu plots read in %.3f s; peak memory %.0f MB\n", n, reading,
              peakMegabytes());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "all";
  const long plots = argc > 2 ? std::atol(argv[2]) : 0;
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
  const bool keep = argc > 4;
  const fs::path dir = keep ? fs::path(argv[4])
                            : fs::temp_directory_path() /
                                  ("tavio_reading_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const auto n = [plots](std::size_t fallback) {
    return plots > 0 ? static_cast<std::size_t>(plots) : fallback;
  };
  if (mode == "plot-plot" || mode == "all") benchPlotPlot(dir, n(100'000));
  if (mode == "plot-buffer" || mode == "all") benchPlotBuffer(dir, n(5'000), rounds);
  if (mode == "plot-buffer-read") benchPlotBufferRead(dir, n(5'000));
  if (!keep) fs::remove_all(dir);
  return 0;
}
