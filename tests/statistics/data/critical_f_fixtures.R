# SPDX-License-Identifier: GPL-3.0-or-later
# Writes R's 95% quantiles of F(1, d), the critical values of the nested form
# test's partial F tests: one line "<d> <qf(0.95, 1, d)>" per d, for every d
# a sample of up to 200 plots can give and a few larger ones (271 and 407
# are among those for which GSL's own F quantile does not converge).
#
#   Rscript critical_f_fixtures.R <output file>
args <- commandArgs(trailingOnly = TRUE)
d <- c(1:200, 250, 271, 407, 500, 1000, 5000, 65533)
writeLines(sprintf("%d %.17g", d, qf(0.95, 1, d)), args[1])
