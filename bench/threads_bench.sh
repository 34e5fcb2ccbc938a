#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Constraints on several threads: 30 constraints of equal cost (one distance
# thirty times) on a Plot-Buffer set of 2,000 plots (distances from a matrix)
# and on Plot-Plot sets of 1,000,000 plots each (distances from the
# coordinates' index), at 1, 2, 4, 8 and 15 threads (Configuration/Threads),
# log level ERROR. For each it prints the wall time of the whole run, the
# time of the constraints alone (the difference to a run of one iteration
# per constraint, which leaves the reading out), the speed-up of the latter
# over one thread, and the peak memory. Each time is the best of REPEATS runs
# (default 3), as the machine may be shared.
# Usage: [REPEATS=N] bench/threads_bench.sh [BUILD_DIR] [THREADS...]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/bench_config.sh"
build="$(cd "${1:-build}" && pwd)"
shift $(($# < 1 ? $# : 1))
counts=("$@")
[ $# -gt 0 ] || counts=(1 2 4 8 15)
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
python3 - <<'PY'
import math, random
rng = random.Random(5)
m = 2000
pts = [(rng.uniform(0, 10000), rng.uniform(0, 10000)) for _ in range(m)]
with open("matrix.csv", "w") as out:
    out.write("ID;" + ";".join(str(i + 1) for i in range(m)) + "\n")
    for i, (x, y) in enumerate(pts):
        out.write(str(i + 1) + ";" + ";".join("%.1f" % math.hypot(x - a, y - b) for a, b in pts) + "\n")
with open("buffer_predictors.csv", "w") as out:
    out.write("ID;100;500\n")
    for i, (x, y) in enumerate(pts):
        out.write("%d;%.3f;%.3f\n" % (i + 1, x / 1e3, y / 1e3))
with open("buffer_responses.csv", "w") as out:
    for i, (x, y) in enumerate(pts):
        out.write("%d;%.3f\n" % (i + 1, x / 5e2 + rng.gauss(0, 1)))
n = 1000000
for name in ("predictors.csv", "responses.csv"):
    with open(name, "w") as out:
        for i in range(n):
            x, y = rng.uniform(0, 100000), rng.uniform(0, 100000)
            out.write("%d;%.1f;%.1f;%.3f\n" % (i + 1, x, y, (x + y) / 1e4 + rng.gauss(0, 1)))
PY
thirty() { for _ in $(seq 30); do printf '<Value>%s</Value>' "$1"; done; }
buffer_config() {  # threads iterations
  tavio_config Plot-Buffer "<Plot_Distances>matrix.csv</Plot_Distances>
<Predictor_Variables>buffer_predictors.csv</Predictor_Variables>
<Response_Variables>buffer_responses.csv</Response_Variables>" out_buffer outside \
    "$(thirty 300)" "$2" 30 yes 10 3 "<Log_Level>ERROR</Log_Level><Threads>$1</Threads>"
}
plot_config() {  # threads iterations
  tavio_config Plot-Plot "<Predictor_Variables>predictors.csv</Predictor_Variables>
<Response_Variables>responses.csv</Response_Variables>" out_plot outside \
    "$(thirty 100)" "$2" 50 yes 10 3 "<Log_Level>ERROR</Log_Level><Threads>$1</Threads>"
}
seconds_and_memory() {  # config -> "seconds kilobytes": the best time, the largest peak
  local best="" peak=0 seconds kilobytes
  for _ in $(seq "${REPEATS:-3}"); do
    rm -f out_*
    if ! /usr/bin/time -f '%e %M' -o time.txt "$build/tavio" "$1" </dev/null >console.txt; then
      tail -5 console.txt >&2
      exit 1
    fi
    read -r seconds kilobytes <time.txt
    if [ -z "$best" ] || [ "$(echo "$seconds < $best" | bc -l)" = 1 ]; then best=$seconds; fi
    [ "$kilobytes" -gt "$peak" ] && peak=$kilobytes
  done
  echo "$best $peak"
}
measure() {  # label config_function iterations
  local label="$1" config="$2" iterations="$3" base=""
  for threads in "${counts[@]}"; do
    "$config" "$threads" 1 >one.xml
    "$config" "$threads" "$iterations" >many.xml
    local one many kilobytes
    read -r one _ <<<"$(seconds_and_memory one.xml)"
    read -r many kilobytes <<<"$(seconds_and_memory many.xml)"
    local constraints
    constraints="$(echo "$many - $one" | bc -l)"
    [ -n "$base" ] || base="$constraints"
    printf '%-22s %2d threads  whole run %7.2f s  constraints %7.2f s  speed-up %5.2f  peak %6.0f MB\n' \
      "$label" "$threads" "$many" "$constraints" "$(echo "$base / $constraints" | bc -l)" \
      "$(echo "$kilobytes / 1024" | bc -l)"
  done
}
measure "Plot-Buffer 2,000" buffer_config 20000
measure "Plot-Plot 1,000,000" plot_config 20000
