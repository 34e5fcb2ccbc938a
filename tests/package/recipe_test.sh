#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the README's many-configurations recipe as written: its run-config.sh
# and the GNU parallel line on three configurations whose data file names are
# relative to the starting directory, one of them with a value on its own
# line, comparing the files of the parallel runs byte for byte with each
# configuration run on its own; and the Slurm job script as one array task
# (tests/cluster runs it on a real cluster). Skipped (exit status 77) when GNU
# parallel is missing. Usage: recipe_test.sh SOURCE_DIR TAVIO_BINARY
set -euo pipefail
source_dir="$1"
tavio="$2"
source "$source_dir/tests/package/many_configurations.sh"
command -v parallel >/dev/null || { echo "skipped: GNU parallel is not installed"; exit 77; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

make_project "$work/parallel"
(cd "$work/parallel" && PATH="$work/parallel/bin:$PATH" bash -c "$(readme_block 2)")
compare_with_single_runs "$work/parallel"

make_project "$work/slurm"
(cd "$work/slurm" && SLURM_ARRAY_TASK_ID=2 PATH="$work/slurm/bin:$PATH" sh run-configs.sh) ||
  { echo "the array task failed"; exit 1; }
[ -s "$work/slurm/runs/coordinates/results_aggr.csv" ] ||
  { echo "the array task left no runs/coordinates/results_aggr.csv"; exit 1; }
[ ! -e "$work/slurm/runs/buffer" ] || { echo "the array task ran another configuration"; exit 1; }
echo "the many-configurations recipe ran"
