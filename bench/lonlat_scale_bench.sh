#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Longitude/latitude plots at scale: a Plot-Buffer set of N plots (default
# 1,000,000) whose distances come from a coordinate file through the geodesic
# index, no pair list, and, beside it, the same number of plots with planar
# coordinates through the planar grid. Two layouts of the lonlat plots: a
# continent (longitude -10..30, latitude 35..70) and the whole globe, uniform
# on the sphere, so that poles and the antimeridian are crossed. The planar
# plots lie on a square of 4,000 km with the continent's density. 1,000
# iterations of three constraints (OUTSIDE 10 km and 50 km, INSIDE 50 km),
# maximum 50 plots. Reports the processor time of the whole run, the time
# per iteration (the difference to a run of one iteration, so without the
# reading) and the peak memory.
# Usage: bench/lonlat_scale_bench.sh [BUILD_DIR] [N]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/bench_config.sh"
build="$(cd "${1:-build}" && pwd)"
plots="${2:-1000000}"
iterations=1000
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
python3 - "$plots" <<'PY'
import math, random, sys
n = int(sys.argv[1])
rng = random.Random(5)
def continent():
    return rng.uniform(-10, 30), math.degrees(math.asin(rng.uniform(math.sin(math.radians(35)),
                                                                    math.sin(math.radians(70)))))
def globe():
    return rng.uniform(-180, 180), math.degrees(math.asin(rng.uniform(-1, 1)))
def planar():
    return rng.uniform(0, 4e6), rng.uniform(0, 4e6)
for name, place, form in (("continent", continent, "%.6f"), ("globe", globe, "%.6f"),
                          ("planar", planar, "%.1f")):
    with open(name + ".csv", "w") as out:
        for i in range(n):
            x, y = place()
            out.write(("%d;" + form + ";" + form + "\n") % (i + 1, x, y))
with open("predictors.csv", "w") as out:
    out.write("ID;10000;50000\n")
    for i in range(n):
        out.write("%d;%.3f;%.3f\n" % (i + 1, rng.gauss(0, 1), rng.gauss(0, 1)))
with open("responses.csv", "w") as out:
    for i in range(n):
        out.write("%d;%.3f\n" % (i + 1, rng.gauss(0, 1)))
PY
config() {  # coordinates file sample_type distances iterations
  tavio_config Plot-Buffer "<Plot_Coordinates>$2</Plot_Coordinates><Predictor_Variables>predictors.csv</Predictor_Variables><Response_Variables>responses.csv</Response_Variables>" \
    "out_${2%.csv}_$3_$5" "$3" "$4" "$5" 50 yes 10 3 |
    sed "s|</Type>|</Type><Coordinates>$1</Coordinates>|"
}
# Processor time (user + system) rather than wall time, which a loaded
# machine stretches at random.
seconds_and_memory() {  # config -> "seconds kilobytes"
  /usr/bin/time -f '%U %S %M' -o time.txt "$build/tavio" "$1" </dev/null >/dev/null
  read -r user system kilobytes <time.txt
  echo "$(echo "$user + $system" | bc -l) $kilobytes"
}
measure() {  # label coordinates file sample_type distances constraints
  tavio_measure "$1" "s cpu" "$6" "$iterations" seconds_and_memory config "$2" "$3" "$4" "$5"
}
for layout in continent globe planar; do
  kind=lonlat
  [ "$layout" = planar ] && kind=planar
  measure "$layout $plots, OUTSIDE 10,50 km" "$kind" "$layout.csv" outside \
    '<Value>10000</Value><Value>50000</Value>' 2
  measure "$layout $plots, INSIDE 50 km" "$kind" "$layout.csv" inside '<Value>50000</Value>' 1
done
