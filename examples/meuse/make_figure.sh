#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs both meuse configurations and draws their figure for a journal column:
# the correlation R, Moran's I of the residuals and the share of samples
# whose residuals are still autocorrelated (MI-P05) against the OUTSIDE
# distance, for zinc and for its logarithm, as meuse.pdf, meuse.svg and
# meuse.png (300 dpi). The runs' files stay in OUTPUT_DIR beside them.
# Usage: make_figure.sh BIN_DIR OUTPUT_DIR   (BIN_DIR holds tavio and tavio-chart)
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
bin="$(cd "$1" && pwd)"
mkdir -p "$2"
out="$(cd "$2" && pwd)"
cp "$here"/*.csv "$here"/*.xml "$out"/
cd "$out"
for run in zinc log_zinc; do
  "$bin/tavio" "$run.xml" </dev/null >"$run.console.txt"
done
for format in pdf svg png; do
  "$bin/tavio-chart" zinc_aggr.csv log_zinc_aggr.csv R MI MI-P05 --label zinc \
    --label "log10 zinc" --title "Meuse survey: zinc and elevation" --figure column \
    -o "meuse.$format"
done
