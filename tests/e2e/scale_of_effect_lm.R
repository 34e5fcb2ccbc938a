# SPDX-License-Identifier: GPL-3.0-or-later
# Checks every line of a scale-of-effect file against R's lm and AIC on the
# plots of the same line of the raw file: for each buffer radius r the slope
# M_r, the R-square RR_r and AIC_r to ten digits, and BEST the radius of
# least AIC. Ends with an error naming the first value that differs.
#
#   Rscript scale_of_effect_lm.R <directory with the data and result files>
args <- commandArgs(trailingOnly = TRUE)
setwd(args[1])
predictors <- read.table("predictors.csv", sep = ";", header = TRUE, check.names = FALSE,
                         colClasses = "character")
responses <- read.table("responses.csv", sep = ";", header = FALSE, colClasses = "character")
radii <- colnames(predictors)[-1]
value_of <- function(table, column, ids) as.numeric(table[match(ids, table[, 1]), column])
raw <- strsplit(readLines("out_raw.csv")[-1], ",")
scale <- read.csv("out_scale.csv", check.names = FALSE, colClasses = "character")
stopifnot(length(raw) == nrow(scale), length(raw) > 0)
first_plot <- match("P_1", strsplit(readLines("out_raw.csv", n = 1), ",")[[1]])
agree <- function(written, expected, what) {
  if (abs(as.numeric(written) - expected) > 1e-9 * abs(expected)) {
    stop(sprintf("%s: written %s, R gives %.17g", what, written, expected))
  }
}
for (i in seq_along(raw)) {
  fields <- raw[[i]]
  ids <- fields[first_plot:length(fields)]
  ids <- ids[ids != ""]
  y <- value_of(responses, 2, ids)
  aics <- numeric()
  for (r in radii) {
    model <- lm(y ~ value_of(predictors, r, ids))
    what <- sprintf("line %d radius %s", i, r)
    agree(scale[i, paste0("M_", r)], unname(coef(model)[2]), paste(what, "slope"))
    agree(scale[i, paste0("RR_", r)], summary(model)$r.squared, paste(what, "R-square"))
    agree(scale[i, paste0("AIC_", r)], AIC(model), paste(what, "AIC"))
    aics[r] <- AIC(model)
  }
  best <- radii[which(aics == min(aics))][1]
  if (scale[i, "BEST"] != best) stop(sprintf("line %d: BEST %s, R's least AIC %s", i,
                                             scale[i, "BEST"], best))
}
cat(length(raw), "samples agree with lm and AIC\n")
