#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The R package against the program on the same data and settings:
#  1. tavio_analyse on 100,000 co-located plots (a 10 km square, four OUTSIDE
#     distances, 1,000 iterations, at most 30 plots, seed 7) against the
#     program at Log_Level ERROR on the same plots as Plot-Plot data with
#     Pairing id (the same settings), and as Plot-Buffer data from
#     coordinates with one buffer (the same samples, one plot set fewer);
#  2. tavio_thin of 1,000,000 longitude/latitude points (5..15 E, 45..55 N,
#     uniform on the sphere) at 5.2 km against the program's one-sample
#     OUTSIDE run on the same points (at most 65,535 plots, more than the
#     thinned sample holds).
# Both run on the same cores (taskset -c 0..THREADS-1). Each case runs
# REPEATS times; the fastest run is printed. For the program: the whole run's
# wall time and peak memory. For R: the call's wall time with the data
# already in memory, and the R process's peak memory during the call (with
# R and its data; the peak is cleared before the call) and its memory in use
# just before the call.
# The package must be installed (R_LIBS may name the library).
# Usage: bench/r_package_bench.sh [BUILD_DIR]
#   environment: TAVIO_BENCH_THREADS (default 1), TAVIO_BENCH_REPEATS (3)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/bench_config.sh"
build="$(cd "${1:-build}" && pwd)"
threads="${TAVIO_BENCH_THREADS:-1}"
repeats="${TAVIO_BENCH_REPEATS:-3}"
cores="0-$((threads - 1))"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

# The data: the program's files and the same tables for R.
Rscript - <<'R'
write_rows <- function(table, path, header = NULL) {
  writeLines(c(header, do.call(paste, c(unname(as.list(table)), sep = ";"))), path)
}
set.seed(29)
n <- 100000
plots <- data.frame(id = seq_len(n), x = round(runif(n, 0, 10000), 2),
                    y = round(runif(n, 0, 10000), 2), predictor = round(rnorm(n), 4))
plots$response <- round(1 + 0.4 * plots$predictor + rnorm(n), 4)
write_rows(plots[c("id", "x", "y")], "colocated_coordinates.csv")
write_rows(plots[c("id", "predictor")], "colocated_predictors.csv", header = "ID;1")
write_rows(plots[c("id", "response")], "colocated_responses.csv")
write_rows(plots[c("id", "x", "y", "predictor")], "colocated_plot_predictors.csv")
write_rows(plots[c("id", "x", "y", "response")], "colocated_plot_responses.csv")
saveRDS(plots, "colocated.rds")
n <- 1000000
points <- data.frame(id = seq_len(n), x = round(runif(n, 5, 15), 6),
                     y = round(asin(runif(n, sin(45 * pi / 180), sin(55 * pi / 180))) * 180 / pi, 6),
                     value = round(rnorm(n), 3))
write_rows(points[c("id", "x", "y")], "lonlat_coordinates.csv")
write_rows(points[c("id", "value")], "lonlat_predictors.csv", header = "ID;1")
write_rows(points[c("id", "value")], "lonlat_responses.csv")
saveRDS(points, "lonlat.rds")
R

plot_buffer_files() {  # prefix
  echo "<Plot_Coordinates>$1_coordinates.csv</Plot_Coordinates><Predictor_Variables>$1_predictors.csv</Predictor_Variables><Response_Variables>$1_responses.csv</Response_Variables>"
}
tavio_config Plot-Buffer "$(plot_buffer_files colocated)" result_colocated OUTSIDE \
  "<Value>50</Value><Value>100</Value><Value>200</Value><Value>400</Value>" 1000 30 yes 100 7 \
  "<Log_Level>ERROR</Log_Level>" >colocated.xml
tavio_config Plot-Plot \
  "<Predictor_Variables>colocated_plot_predictors.csv</Predictor_Variables><Response_Variables>colocated_plot_responses.csv</Response_Variables>" \
  result_pairs OUTSIDE "<Value>50</Value><Value>100</Value><Value>200</Value><Value>400</Value>" \
  1000 30 yes 100 7 "<Log_Level>ERROR</Log_Level>" |
  sed 's|</Type>|</Type><Pairing>id</Pairing>|' >pairs.xml
tavio_config Plot-Buffer "$(plot_buffer_files lonlat)" result_thin OUTSIDE "<Value>5200</Value>" \
  1 65535 yes 100 7 "<Log_Level>ERROR</Log_Level>" |
  sed 's|</Type>|</Type><Coordinates>lonlat</Coordinates>|' >thin.xml

# Prints "seconds kilobytes" of the fastest of REPEATS program runs (each
# on a directory without earlier results, so that it asks no question).
program() {  # config
  local k
  for ((k = 0; k < repeats; ++k)); do
    rm -f result_* tavio23.log
    /usr/bin/time -f '%e %M' -o time.txt taskset -c "$cores" "$build/tavio" "$1" </dev/null >/dev/null
    cat time.txt
  done | sort -n | head -1
}
# Prints "seconds peak-kilobytes rows before-kilobytes" of the fastest of
# REPEATS R runs (rows: of the raw table, or of the thinned sample) of the expression on the data in `data` (an .rds file).
package() {  # data expression
  local k
  for ((k = 0; k < repeats; ++k)); do
    taskset -c "$cores" Rscript - "$1" "$2" <<'R'
suppressPackageStartupMessages(library(tavio))
arguments <- commandArgs(TRUE)
data <- readRDS(arguments[1])
kilobytes <- function(field) {
  status <- readLines("/proc/self/status")
  as.numeric(gsub("[^0-9]", "", grep(paste0("^", field, ":"), status, value = TRUE)))
}
invisible(gc())
before <- kilobytes("VmRSS")
# Writing 5 to clear_refs resets the peak to the memory in use now.
try(cat("5", file = "/proc/self/clear_refs"), silent = TRUE)
seconds <- system.time(result <- eval(parse(text = arguments[2])))[["elapsed"]]
rows <- if (inherits(result, "tavio_result")) nrow(result$raw) else nrow(result)
cat(seconds, kilobytes("VmHWM"), rows, before, "\n")
R
  done | sort -n | head -1
}
report() {  # label seconds kilobytes [kilobytes-before]
  printf '%-36s %8.2f s  peak %7.0f MB' "$1" "$2" "$(echo "$3 / 1024" | bc -l)"
  if [ -n "${4:-}" ]; then printf '  (%4.0f MB before the call)' "$(echo "$4 / 1024" | bc -l)"; fi
  printf '\n'
}
ratio() {  # package-seconds program-seconds
  printf '%-36s %8.2f\n' "  ratio R / program" "$(echo "$1 / $2" | bc -l)"
}

echo "cores: $cores, fastest of $repeats runs"
read -r pairs_seconds kilobytes <<<"$(program pairs.xml)"
report "program, 100,000 Pairing id" "$pairs_seconds" "$kilobytes"
read -r seconds kilobytes <<<"$(program colocated.xml)"
report "program, 100,000 one buffer" "$seconds" "$kilobytes"
read -r r_seconds r_kilobytes rows r_before <<<"$(package colocated.rds \
  'tavio_analyse(data, c(50, 100, 200, 400), iterations = 1000, max_plots = 30, seed = 7)')"
report "tavio_analyse, 100,000 co-located" "$r_seconds" "$r_kilobytes" "$r_before"
echo "  samples: program $(($(wc -l <result_colocated_raw.csv) - 1)), tavio_analyse $rows"
printf '%-36s %8.2f\n' "  ratio R / program with Pairing id" "$(echo "$r_seconds / $pairs_seconds" | bc -l)"
printf '%-36s %8.2f\n' "  ratio R / program with one buffer" "$(echo "$r_seconds / $seconds" | bc -l)"
read -r seconds kilobytes <<<"$(program thin.xml)"
report "program, one sample at 5.2 km" "$seconds" "$kilobytes"
read -r r_seconds r_kilobytes rows r_before <<<"$(package lonlat.rds \
  'tavio_thin(data, 5200, seed = 7, coordinates = "lonlat")')"
report "tavio_thin, 1,000,000 at 5.2 km" "$r_seconds" "$r_kilobytes" "$r_before"
echo "  plots taken: program $(cut -d, -f11 result_thin_raw.csv | tail -1), tavio_thin $rows"
ratio "$r_seconds" "$seconds"
