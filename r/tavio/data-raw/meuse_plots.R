# SPDX-License-Identifier: GPL-3.0-or-later
# Makes data/meuse_plots.rda from the meuse data set of the sp package (the
# topsoil samples of the river Meuse flood plain near Stein): run it from
# r/tavio with  Rscript data-raw/meuse_plots.R
data("meuse", package = "sp", envir = environment())
meuse_plots <- data.frame(
  id = as.integer(rownames(meuse)),
  x = as.double(meuse$x),
  y = as.double(meuse$y),
  elev = meuse$elev,
  dist = meuse$dist,
  zinc = as.double(meuse$zinc),
  log_zinc = log(meuse$zinc)
)
save(meuse_plots, file = "data/meuse_plots.rda", compress = "xz", version = 2)
