# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the meuse example's data files from the meuse data set of the R
# package sp (Debian's r-cran-sp): 155 topsoil samples of the Meuse flood
# plain near Stein (NL), with the elevation above the local river bed (m) as
# the predictor and the zinc concentration (mg/kg) as the response, on the
# same plots. The coordinates, Dutch RD New (EPSG:28992) metres, are projected
# to longitude and latitude on WGS84 with sf (r-cran-sf), so that tavio
# measures geodesic distances in metres (Coordinates lonlat). The files are
# Plot-Buffer data with the distances from coordinates, so that every sample
# pairs each plot's own elevation and zinc:
#   Rscript examples/meuse/data-raw/export_meuse.R examples/meuse
# writes into the given directory coordinates.csv (id;longitude;latitude),
# elev.csv (a header with the one buffer radius, 0, then id;elevation),
# zinc.csv and log_zinc.csv (log10 of zinc), each id;value without a header.
suppressPackageStartupMessages({
  library(sp)
  library(sf)
})
args <- commandArgs(trailingOnly = TRUE)
out <- if (length(args) > 0) args[1] else "."
data(meuse, package = "sp")
points <- st_as_sf(meuse, coords = c("x", "y"), crs = 28992)
lonlat <- st_coordinates(st_transform(points, 4326))
write_table <- function(table, file, header) {
  write.table(table, file.path(out, file), sep = ";", quote = FALSE, row.names = FALSE,
              col.names = header)
}
id <- rownames(meuse)
write_table(data.frame(ID = id, LON = sprintf("%.7f", lonlat[, "X"]),
                       LAT = sprintf("%.7f", lonlat[, "Y"])), "coordinates.csv", TRUE)
write_table(data.frame(ID = id, "0" = sprintf("%.3f", meuse$elev), check.names = FALSE),
            "elev.csv", TRUE)
write_table(data.frame(id, sprintf("%.0f", meuse$zinc)), "zinc.csv", FALSE)
write_table(data.frame(id, sprintf("%.4f", log10(meuse$zinc))), "log_zinc.csv", FALSE)
