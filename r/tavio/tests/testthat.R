# SPDX-License-Identifier: GPL-3.0-or-later
library(testthat)
library(tavio)

test_check("tavio")
