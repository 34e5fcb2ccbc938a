// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of one iteration of a whole run against the floor: the fastest
// known exact implementation of the same iteration, the shared floor program
// that the performance anchors time too (built from floor.cpp by
// build_floor.sh in ../shared/perf beside the project: bit rows or partner
// lists of the exclusions, a lazy Fisher-Yates walk drawn ahead, a fast
// generator, the order-1 least-squares line and its ANOVA in closed form, no
// output), so that this figure and theirs are one figure.
//
// 2,000 Plot-Buffer plots at random on a 1000 x 1000 square, at most 30 per
// sample, duplicates allowed (the floor checks none), OUTSIDE at d = 100 and
// INSIDE at d = 500. The benchmark writes the three data files and times, in
// turns, round after round:
//   - the floor, on the program's own configuration with K iterations (the
//     best of its constraints' figures);
//   - the program at Configuration/Log_Level ERROR and at DEBUG, each with K
//     iterations and with one, for C equal constraints so that the
//     iterations outweigh the noise of reading the matrix: the difference
//     over C (K - 1) is the program's cost per iteration, reading and
//     start-up excluded;
//   - the write calls that an iteration at DEBUG must make: one write(2) per
//     log line, each flushed, with the lengths of the lines of one iteration
//     of the DEBUG run's log, and one for a raw line of the raw file's mean
//     length, to files in the same directory.
// It reports the minimum and the median of each and judges the minima:
//   ERROR: program <= 2 x floor;
//   DEBUG: program <= floor + 1.3 x the write calls.
//
//   bench/iteration_floor_bench FLOOR [TAVIO_BINARY] [K] [C] [ROUNDS]
//   e.g. bench/iteration_floor_bench "$(../shared/perf/build_floor.sh)"
// FLOOR is the floor program. The binary defaults to ../tavio beside the
// bench directory; K to 65535, C to 10, ROUNDS to 3.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kPlots = 2000;
constexpr double kExtent = 1000.0;
constexpr std::size_t kMaximum = 30;
constexpr std::uint32_t kSeed = 1;

struct Point {
  double x;
  double y;
};

struct Data {
  std::vector<Point> points;
  std::vector<double> predictors;  // the buffer the constraints use
  std::vector<double> responses;
};

Data makeData() {
  std::mt19937 rng(20261221);
  std::uniform_real_distribution<double> coordinate(0.0, kExtent);
  std::normal_distribution<double> noise(0.0, 1.0);
  Data data;
  for (std::size_t i = 0; i < kPlots; ++i) {
    const Point p{coordinate(rng), coordinate(rng)};
    data.points.push_back(p);
    data.predictors.push_back(std::round(p.x * 10) / 1000);
    data.responses.push_back(std::round((p.x / 50 + noise(rng)) * 1000) / 1000);
  }
  return data;
}

double distanceOf(const Point& a, const Point& b) {
  return std::sqrt(std::pow(a.x - b.x, 2) + std::pow(a.y - b.y, 2));
}

// The distances as the matrix holds them, to one decimal, so that the floor
// and the program judge the same values.
std::vector<double> matrixOf(const Data& data) {
  std::vector<double> matrix(kPlots * kPlots);
  for (std::size_t i = 0; i < kPlots; ++i) {
    for (std::size_t j = 0; j < kPlots; ++j) {
      matrix[i * kPlots + j] = std::round(distanceOf(data.points[i], data.points[j]) * 10) / 10;
    }
  }
  return matrix;
}

void writeFiles(const fs::path& dir, const Data& data, const std::vector<double>& matrix) {
  std::ofstream m(dir / "matrix.csv");
  m << "ID";
  for (std::size_t i = 0; i < kPlots; ++i) m << ';' << i + 1;
  m << '\n';
  char number[32];
  for (std::size_t i = 0; i < kPlots; ++i) {
    m << i + 1;
    for (std::size_t j = 0; j < kPlots; ++j) {
      std::snprintf(number, sizeof number, ";%.1f", matrix[i * kPlots + j]);
      m << number;
    }
    m << '\n';
  }
  // One buffer whose radius lies between the two distances, so that both
  // sample types choose it.
  std::ofstream p(dir / "predictors.csv");
  p << "ID;200\n";
  for (std::size_t i = 0; i < kPlots; ++i) p << i + 1 << ';' << data.predictors[i] << '\n';
  std::ofstream r(dir / "responses.csv");
  for (std::size_t i = 0; i < kPlots; ++i) r << i + 1 << ';' << data.responses[i] << '\n';
}

void writeConfiguration(const fs::path& file, int iterations, int constraints, const char* type,
                        double d, const char* level) {
  std::ofstream out(file);
  out << "<Tavio><Configuration><Number_Of_Iterations>" << iterations
      << "</Number_Of_Iterations><Maximum_Plots_Per_Iteration>" << kMaximum
      << "</Maximum_Plots_Per_Iteration><Report_Zero_Regressions>yes</Report_Zero_Regressions>"
         "<DuplicateSamples><Allow>yes</Allow><Retrials>1000</Retrials></DuplicateSamples>"
         "<UniqueSamples><Enforce>no</Enforce></UniqueSamples>"
         "<FunctionalStability><Enable>no</Enable></FunctionalStability>"
         "<Statistics>yes</Statistics><WritePlots>no</WritePlots><Random_Seed>"
      << kSeed << "</Random_Seed><Log_Level>" << level << "</Log_Level></Configuration>"
      << "<PlotSet><Type>Plot-Buffer</Type><InputFiles><Plot_Distances>matrix.csv</Plot_Distances>"
         "<Predictor_Variables>predictors.csv</Predictor_Variables>"
         "<Response_Variables>responses.csv</Response_Variables></InputFiles>"
         "<OutputFiles><BaseName>out_"
      << iterations << "</BaseName><TimeStamp>no</TimeStamp></OutputFiles>"
      << "<Constraints><Multiplier>1</Multiplier><SampleType>" << type
      << "</SampleType><Distance>";
  for (int c = 0; c < constraints; ++c) out << "<Value>" << d << "</Value>";
  out << "</Distance></Constraints></PlotSet></Tavio>";
}

std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The floor's cost per iteration in microseconds on `configuration`: the
// least per_iter_s of its RESULT lines, one per constraint.
double floorMicroseconds(const std::string& floor, const fs::path& configuration, int k) {
  const std::string command = "'" + floor + "' '" + configuration.string() + "' --iterations " +
                              std::to_string(k) + " --repeats 1 --seed " + std::to_string(kSeed) +
                              " --quiet </dev/null >floor.out 2>&1";
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "the floor failed on %s; see floor.out\n", configuration.c_str());
    std::exit(1);
  }
  std::istringstream out(readText("floor.out"));
  double best = 0;
  for (std::string line; std::getline(out, line);) {
    const std::size_t at = line.find(" per_iter_s=");
    if (!line.starts_with("RESULT ") || at == std::string::npos) continue;
    const double seconds = std::strtod(line.c_str() + at + 12, nullptr);
    if (best == 0 || seconds < best) best = seconds;
  }
  if (!(best > 0)) {
    std::fprintf(stderr, "the floor printed no figure; see floor.out\n");
    std::exit(1);
  }
  return best * 1e6;
}

// Wall seconds of one run; its result files and the log are removed first,
// so that the program never asks whether to overwrite them and every run
// starts its log afresh.
double runSeconds(const std::string& binary, const fs::path& configuration) {
  for (const auto& entry : fs::directory_iterator(fs::current_path())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("out_") || name == "tavio23.log") fs::remove(entry.path());
  }
  const std::string command =
      "'" + binary + "' '" + configuration.string() + "' </dev/null >run.out 2>&1";
  const Clock::time_point start = Clock::now();
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "the run of %s failed\n", configuration.c_str());
    std::exit(1);
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The program's cost per iteration in microseconds: a run of K iterations
// minus a run of one, over C (K - 1).
double programMicroseconds(const std::string& binary, const fs::path& one, const fs::path& many,
                           int k, int constraints) {
  const double one_run = runSeconds(binary, one);
  const double many_runs = runSeconds(binary, many);
  return (many_runs - one_run) / (constraints * (k - 1.0)) * 1e6;
}

// What an iteration writes at DEBUG: the lengths of its log lines (line end
// included) and the mean length of a raw line.
struct IterationWrites {
  std::vector<std::size_t> log_lines;
  std::size_t raw_line = 0;
};

// Reads them from the log and the raw file that a DEBUG run left: the log
// lines of one iteration run from one sampler line to the next, taken from
// the middle of the log, where the run is in its iterations.
IterationWrites iterationWrites(const fs::path& log, const fs::path& raw) {
  const auto starts_iteration = [](const std::string& line) {
    return line.find("Sampler::sampleByDistance(") != std::string::npos &&
           line.find("DONE.") == std::string::npos;
  };
  std::vector<std::string> lines;
  std::istringstream in(readText(log));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  IterationWrites writes;
  std::size_t first = lines.size() / 2;
  while (first < lines.size() && !starts_iteration(lines[first])) ++first;
  for (std::size_t i = first; i < lines.size(); ++i) {
    if (i > first && starts_iteration(lines[i])) break;
    writes.log_lines.push_back(lines[i].size() + 1);
  }
  const std::string raw_text = readText(raw);
  const auto raw_lines = static_cast<std::size_t>(std::count(raw_text.begin(), raw_text.end(), '\n'));
  // The header line is no iteration's.
  const std::size_t header = raw_text.find('\n') + 1;
  writes.raw_line = raw_lines > 1 ? (raw_text.size() - header) / (raw_lines - 1) : 0;
  return writes;
}

// The cost in microseconds of an iteration's write calls, made alone: one
// write(2) per log line to a log opened for appending, as the log stream's
// flush makes it, and one for the raw line.
double writesMicroseconds(const IterationWrites& writes, int iterations) {
  const std::string log_name = "writes.log";
  const std::string raw_name = "writes_raw.csv";
  fs::remove(log_name);
  fs::remove(raw_name);
  const int log = ::open(log_name.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  const int raw = ::open(raw_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (log < 0 || raw < 0) {
    std::perror("open");
    std::exit(1);
  }
  const std::string text(256, 'x');
  const std::string raw_line(writes.raw_line, 'x');
  bool written = true;
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < iterations; ++i) {
    for (const std::size_t length : writes.log_lines) {
      written &= ::write(log, text.data(), std::min(length, text.size())) > 0;
    }
    written &= ::write(raw, raw_line.data(), raw_line.size()) >= 0;
  }
  const std::chrono::duration<double, std::micro> elapsed = Clock::now() - start;
  ::close(log);
  ::close(raw);
  fs::remove(log_name);
  fs::remove(raw_name);
  if (!written) {
    std::fprintf(stderr, "a timed write failed\n");
    std::exit(1);
  }
  return elapsed.count() / iterations;
}

// Minimum and median of the rounds' figures.
struct Spread {
  double minimum;
  double median;
};

Spread spreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  const double median = values.size() % 2 == 1 ? values[middle]
                                                : (values[middle - 1] + values[middle]) / 2;
  return {values.front(), median};
}

const char* verdict(bool holds) { return holds ? "PASS" : "FAIL"; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FLOOR [TAVIO_BINARY] [K] [C] [ROUNDS]\n", argv[0]);
    return 2;
  }
  const fs::path self = fs::absolute(argv[0]);
  const std::string floor = fs::absolute(argv[1]).string();
  const std::string binary =
      argc > 2 ? fs::absolute(argv[2]).string() : (self.parent_path().parent_path() / "tavio").string();
  const int k = argc > 3 ? std::atoi(argv[3]) : 65535;
  const int constraints = argc > 4 ? std::atoi(argv[4]) : 10;
  const int rounds = argc > 5 ? std::atoi(argv[5]) : 3;
  const fs::path dir = fs::temp_directory_path() / ("tavio_iteration_floor_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const Data data = makeData();
  const std::vector<double> matrix = matrixOf(data);
  writeFiles(dir, data, matrix);
  fs::current_path(dir);

  std::printf("%zu plots, maximum %zu, K = %d, C = %d, %d rounds; us per iteration, min / median\n",
              kPlots, kMaximum, k, constraints, rounds);
  const struct {
    const char* type;
    double d;
  } cases[] = {{"OUTSIDE", 100}, {"INSIDE", 500}};
  bool all_hold = true;
  for (const auto& c : cases) {
    writeConfiguration(dir / "one.xml", 1, constraints, c.type, c.d, "ERROR");
    writeConfiguration(dir / "many.xml", k, constraints, c.type, c.d, "ERROR");
    writeConfiguration(dir / "one_debug.xml", 1, constraints, c.type, c.d, "DEBUG");
    writeConfiguration(dir / "many_debug.xml", k, constraints, c.type, c.d, "DEBUG");
    std::vector<double> floors, errors, debugs, writes;
    IterationWrites lines;
    for (int round = 0; round < rounds; ++round) {
      floors.push_back(floorMicroseconds(floor, dir / "many.xml", k));
      errors.push_back(programMicroseconds(binary, dir / "one.xml", dir / "many.xml", k, constraints));
      debugs.push_back(
          programMicroseconds(binary, dir / "one_debug.xml", dir / "many_debug.xml", k, constraints));
      if (round == 0) lines = iterationWrites("tavio23.log", "out_" + std::to_string(k) + "_raw.csv");
      writes.push_back(writesMicroseconds(lines, k));
    }
    const Spread f = spreadOf(floors);
    const Spread e = spreadOf(errors);
    const Spread g = spreadOf(debugs);
    const Spread w = spreadOf(writes);
    std::size_t log_bytes = 0;
    for (const std::size_t length : lines.log_lines) log_bytes += length;
    const bool error_holds = e.minimum <= 2 * f.minimum;
    const double debug_bound = f.minimum + 1.3 * w.minimum;
    const bool debug_holds = g.minimum <= debug_bound;
    all_hold = all_hold && error_holds && debug_holds;
    std::printf("%s d=%.0f\n", c.type, c.d);
    std::printf("  floor                    %7.3f / %7.3f\n", f.minimum, f.median);
    std::printf("  program at ERROR         %7.3f / %7.3f   %.2fx floor (at most 2x)      %s\n",
                e.minimum, e.median, e.minimum / f.minimum, verdict(error_holds));
    std::printf("  write calls (%zu log lines of %zu bytes, 1 raw line of %zu bytes)  %7.3f / %7.3f\n",
                lines.log_lines.size(), log_bytes, lines.raw_line, w.minimum, w.median);
    std::printf("  program at DEBUG         %7.3f / %7.3f   bound floor + 1.3 x writes = %.3f  %s\n",
                g.minimum, g.median, debug_bound, verdict(debug_holds));
  }
  std::printf("%s\n", all_hold ? "all criteria hold" : "some criterion fails");
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(dir);
  return 0;
}
