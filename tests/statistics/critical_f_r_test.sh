#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes R's quantiles of F(1, d) afresh and checks the nested form test's
# critical values against them. Skipped (77) without R.
#   critical_f_r_test.sh <source directory> <test_statistics binary>
set -eu
source_dir=$1
tests=$2
command -v Rscript >/dev/null 2>&1 || exit 77
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
Rscript "$source_dir/tests/statistics/data/critical_f_fixtures.R" "$scratch/reference.txt"
TAVIO_QF_REFERENCE="$scratch/reference.txt" "$tests" --gtest_filter='ExactCriticalF.EqualsRsQf*'
