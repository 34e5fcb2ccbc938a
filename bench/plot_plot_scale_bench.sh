#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Plot-Plot runs at the scale of a national inventory: for each N (default
# 10,000, 100,000 and 1,000,000) N plots in each file on a square of 100,000
# units, 60,000 iterations of one constraint, maximum 50 plots, log level
# ERROR: OUTSIDE at d = 10 and d = 100, INSIDE at d = 100 and d = 500. The
# distances come from a spatial index over the coordinates; no pair list
# exists. Reports the wall time of the whole run, the time per iteration
# (the difference to a run of one iteration, so without the reading) and
# the peak memory. For comparison, the same run on a Plot-Buffer set of M
# plots (default 5,000), whose distances come from a matrix, is measured at
# 1% and 5% of the extent.
# Usage: bench/plot_plot_scale_bench.sh [BUILD_DIR] [M] [N...]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/bench_config.sh"
build="$(cd "${1:-build}" && pwd)"
matrix_plots="${2:-5000}"
shift $(($# < 2 ? $# : 2))
sizes=("$@")
[ $# -gt 0 ] || sizes=(10000 100000 1000000)
iterations=60000
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
write_plot_plot() {  # N: predictors_N.csv and responses_N.csv
  python3 - "$1" <<'PY'
import random, sys
n = int(sys.argv[1])
rng = random.Random(3)
def points(count):
    return [(rng.uniform(0, 100000), rng.uniform(0, 100000)) for _ in range(count)]
for name, pts in (("predictors_%d.csv" % n, points(n)), ("responses_%d.csv" % n, points(n))):
    with open(name, "w") as out:
        for i, (x, y) in enumerate(pts):
            out.write("%d;%.1f;%.1f;%.3f\n" % (i + 1, x, y, (x + y) / 1e4 + rng.gauss(0, 1)))
PY
}
python3 - "$matrix_plots" <<'PY'
import math, random, sys
m = int(sys.argv[1])
rng = random.Random(3)
pts = [(rng.uniform(0, 100000), rng.uniform(0, 100000)) for _ in range(m)]
with open("matrix.csv", "w") as out:
    out.write("ID;" + ";".join(str(i + 1) for i in range(m)) + "\n")
    for i, (x, y) in enumerate(pts):
        out.write(str(i + 1) + ";" + ";".join("%.1f" % math.hypot(x - a, y - b) for a, b in pts) + "\n")
with open("buffer_predictors.csv", "w") as out:
    out.write("ID;1000;5000\n")
    for i, (x, y) in enumerate(pts):
        out.write("%d;%.3f;%.3f\n" % (i + 1, x / 1e4, y / 1e4))
with open("buffer_responses.csv", "w") as out:
    for i, (x, y) in enumerate(pts):
        out.write("%d;%.3f\n" % (i + 1, x / 5e3 + rng.gauss(0, 1)))
PY
config() {  # type files sample_type distances iterations
  tavio_config "$1" "$2" "out_$1_$3_$5" "$3" "$4" "$5" 50 yes 10 3 \
    '<Log_Level>ERROR</Log_Level>'
}
seconds_and_memory() {  # config -> "seconds kilobytes"
  /usr/bin/time -f '%e %M' -o time.txt "$build/tavio" "$1" </dev/null >/dev/null
  cat time.txt
}
measure() {  # label type files sample_type distances constraints
  tavio_measure "$1" s "$6" "$iterations" seconds_and_memory config "$2" "$3" "$4" "$5"
  rm -f out_*
}
plot_buffer='<Plot_Distances>matrix.csv</Plot_Distances><Predictor_Variables>buffer_predictors.csv</Predictor_Variables><Response_Variables>buffer_responses.csv</Response_Variables>'
for n in "${sizes[@]}"; do
  write_plot_plot "$n"
  plot_plot="<Predictor_Variables>predictors_$n.csv</Predictor_Variables><Response_Variables>responses_$n.csv</Response_Variables>"
  measure "Plot-Plot $n x2, OUTSIDE 10" Plot-Plot "$plot_plot" outside '<Value>10</Value>' 1
  measure "Plot-Plot $n x2, OUTSIDE 100" Plot-Plot "$plot_plot" outside '<Value>100</Value>' 1
  measure "Plot-Plot $n x2, INSIDE 100" Plot-Plot "$plot_plot" inside '<Value>100</Value>' 1
  measure "Plot-Plot $n x2, INSIDE 500" Plot-Plot "$plot_plot" inside '<Value>500</Value>' 1
  rm -f "predictors_$n.csv" "responses_$n.csv"
done
measure "Plot-Buffer $matrix_plots, OUTSIDE 1%,5%" Plot-Buffer "$plot_buffer" outside '<Value>1000</Value><Value>5000</Value>' 2
measure "Plot-Buffer $matrix_plots, INSIDE 5%" Plot-Buffer "$plot_buffer" inside '<Value>5000</Value>' 1
