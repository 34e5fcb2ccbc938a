#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The R package against the program on the same data and settings:
#  1. tavio_analyse on 100,000 co-located plots (a 10 km square, four OUTSIDE
#     distances, 1,000 iterations, at most 30 plots) against the program at
#     Log_Level ERROR with Pairing id;
#  2. tavio_thin of 1,000,000 longitude/latitude points (5..15 E, 45..55 N) at
#     5.2 km against the program's one-sample OUTSIDE run on the same points
#     (no maximum beyond the 65,535 plots the thinned samples stay below).
# Prints the wall time and peak memory of each: the program's whole run, and
# for R the call itself (the data already in memory) and the peak memory of
# the R process. The package must be installed (R_LIBS may name the library).
# Usage: bench/r_package_bench.sh [BUILD_DIR]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/bench_config.sh"
build="$(cd "${1:-build}" && pwd)"
threads="${TAVIO_BENCH_THREADS:-1}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
Rscript - <<'R'
set.seed(29)
n <- 100000
plots <- data.frame(id = seq_len(n), x = round(runif(n, 0, 10000), 2),
                    y = round(runif(n, 0, 10000), 2), predictor = round(rnorm(n), 4))
plots$response <- round(1 + 0.4 * plots$predictor + rnorm(n), 4)
write_rows <- function(table, path) {
  writeLines(do.call(paste, c(unname(as.list(table)), sep = ";")), path)
}
write_rows(plots[c("id", "x", "y", "predictor")], "colocated_predictors.csv")
write_rows(plots[c("id", "x", "y", "response")], "colocated_responses.csv")
n <- 1000000
points <- data.frame(id = seq_len(n), x = round(runif(n, 5, 15), 6),
                     y = round(asin(runif(n, sin(45 * pi / 180), sin(55 * pi / 180))) * 180 / pi, 6),
                     value = round(rnorm(n), 3))
write_rows(points, "lonlat.csv")
R
threads_xml="<Log_Level>ERROR</Log_Level><Threads>$threads</Threads>"
distances="<Value>50</Value><Value>100</Value><Value>200</Value><Value>400</Value>"
tavio_config Plot-Plot \
  "<Predictor_Variables>colocated_predictors.csv</Predictor_Variables><Response_Variables>colocated_responses.csv</Response_Variables>" \
  colocated OUTSIDE "$distances" 1000 30 yes 100 7 "$threads_xml" |
  sed 's|</Type>|</Type><Pairing>id</Pairing>|' >colocated.xml
tavio_config Plot-Plot \
  "<Predictor_Variables>lonlat.csv</Predictor_Variables><Response_Variables>lonlat.csv</Response_Variables>" \
  thin OUTSIDE "<Value>5200</Value>" 1 65535 yes 100 7 "$threads_xml" |
  sed 's|</Type>|</Type><Coordinates>lonlat</Coordinates><Pairing>id</Pairing>|' >thin.xml

program() {  # label config
  /usr/bin/time -f '%e %M' -o time.txt "$build/tavio" "$2" </dev/null >/dev/null
  read -r seconds kilobytes <time.txt
  printf '%-34s %9.2f s %9d kB\n' "$1" "$seconds" "$kilobytes"
}
package() {  # label R-expression (timed; `plots` and `points` are read before)
  /usr/bin/time -f '%M' -o time.txt Rscript - "$2" >r.txt <<'R'
suppressPackageStartupMessages(library(tavio))
read_rows <- function(path, names) {
  stats::setNames(utils::read.table(path, sep = ";", colClasses = "numeric"), names)
}
expression <- commandArgs(TRUE)[1]
if (grepl("plots", expression)) {
  plots <- read_rows("colocated_predictors.csv", c("id", "x", "y", "predictor"))
  plots$response <- read_rows("colocated_responses.csv", c("id", "x", "y", "response"))$response
}
if (grepl("points", expression)) points <- read_rows("lonlat.csv", c("id", "x", "y", "value"))
cat(system.time(eval(parse(text = expression)))[["elapsed"]], "\n")
R
  printf '%-34s %9.2f s %9d kB\n' "$1" "$(cat r.txt)" "$(cat time.txt)"
}
echo "threads: $threads"
program "program, 100,000 co-located" colocated.xml
package "tavio_analyse, 100,000 co-located" \
  "tavio_analyse(plots, c(50, 100, 200, 400), iterations = 1000, max_plots = 30, seed = 7, threads = $threads)"
program "program, one sample at 5.2 km" thin.xml
package "tavio_thin, 1,000,000 at 5.2 km" \
  "kept <- tavio_thin(points, 5200, seed = 7, coordinates = \"lonlat\")"
