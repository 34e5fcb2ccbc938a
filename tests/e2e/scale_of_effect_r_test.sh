#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the scale-of-effect example with few samples and checks its per-radius
# fits against R's lm and AIC on the plots of every sample. Skipped (77)
# without R.
#   scale_of_effect_r_test.sh <source directory> <tavio binary>
set -eu
source_dir=$1
tavio=$2
command -v Rscript >/dev/null 2>&1 || exit 77
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$source_dir"/examples/scale_of_effect/*.csv "$scratch"
sed -e 's|<Number_Of_Iterations>500<|<Number_Of_Iterations>20<|' \
    -e 's|<BaseName>results<|<BaseName>out<|' \
    "$source_dir/examples/scale_of_effect/tavio.xml" > "$scratch/run.xml"
(cd "$scratch" && "$tavio" run.xml </dev/null >console.txt) || { cat "$scratch/console.txt"; exit 1; }
Rscript "$source_dir/tests/e2e/scale_of_effect_lm.R" "$scratch"
