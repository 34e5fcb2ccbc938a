#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the R and the pandas snippets and the chart commands of the README on
# the aggregated file of the Plot-Plot example. Each is skipped, with a
# message, when its interpreter (or gnuplot) is missing (exit status 77 tells
# CTest it was skipped).
# Usage: snippets_test.sh SOURCE_DIR TAVIO_BINARY r|pandas|chart
set -euo pipefail
source_dir="$1"
tavio="$2"
language="$3"
interpreter=()
case "$language" in
  r)
    fence='```r'
    command -v Rscript >/dev/null && interpreter=(Rscript --vanilla -)
    ;;
  pandas)
    fence='```python'
    # Debian's python3-pandas belongs to /usr/bin/python3, which another
    # python3 first on the PATH may hide.
    for python in python3 /usr/bin/python3; do
      if command -v "$python" >/dev/null && "$python" -c 'import pandas' 2>/dev/null; then
        interpreter=("$python" -)
        break
      fi
    done
    ;;
  chart)
    # The commands of the Charts section, with the example's file for each
    # aggregated file they name and the built tavio-chart.
    fence='```sh'
    command -v gnuplot >/dev/null && interpreter=(bash -e -)
    ;;
esac
if [ ${#interpreter[@]} -eq 0 ]; then
  echo "skipped: no interpreter for the $language snippet (install r-base-core or python3-pandas)"
  exit 77
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$source_dir/examples/plot_plot/"* "$work/"
cd "$work"
"$tavio" tavio.xml </dev/null >/dev/null
# The first code block of that language in the README (of the Charts
# section for the chart commands) is the snippet.
section='## Charts'
[ "$language" = chart ] || section=''
awk -v fence="$fence" -v section="$section" \
  '/^## / {in_section = (section == "" || $0 == section)}
   in_section && $0 == fence {inside = 1; next} inside && /^```/ {exit} inside' \
  "$source_dir/README.md" >snippet
[ -s snippet ] || { echo "no $fence block in README.md"; exit 1; }
if [ "$language" = chart ]; then
  for name in RESULTS outside inside; do cp results_aggr.csv "${name}_aggr.csv"; done
  sed -i "s#^tavio-chart #$(dirname "$tavio")/tavio-chart #" snippet
fi
"${interpreter[@]}" <snippet
if [ "$language" = r ] && [ ! -s r_mean.png ]; then echo "the snippet drew no r_mean.png"; exit 1; fi
if [ "$language" = chart ]; then
  for image in chart.png chart.svg both.png rr.png figure.pdf; do
    [ -s "$image" ] || { echo "the chart commands drew no $image"; exit 1; }
  done
fi
echo "$language snippet ran"
