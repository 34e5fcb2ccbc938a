# SPDX-License-Identifier: GPL-3.0-or-later
# Runs at install time (examples/CMakeLists.txt sets its variables): installs
# every example configuration with its line "Run it from this directory:
# ../../build/tavio FILE.xml" replaced by the commands that copy the installed
# example and run the installed tavio in the copy. A configuration without
# that line stops the installation, so that no installed comment is stale.
set(examples_dir "${CMAKE_INSTALL_PREFIX}/${TAVIO_EXAMPLES_SUBDIR}")
set(tavio "${CMAKE_INSTALL_PREFIX}/${TAVIO_BIN_SUBDIR}/tavio")
set(source_line "Run it from this directory:  \\.\\./\\.\\./build/tavio ([A-Za-z_]+\\.xml)")
foreach(example ${TAVIO_EXAMPLES})
  file(GLOB configurations "${TAVIO_EXAMPLES_SOURCE}/${example}/*.xml")
  foreach(configuration ${configurations})
    file(READ "${configuration}" text)
    set(copy "tavio-${example}")
    string(REGEX REPLACE "${source_line}"
           "Copy the example and run it in the copy, where the results and the log go:\n    cp -r ${examples_dir}/${example} ${copy} && cd ${copy} && ${tavio} \\1"
           installed "${text}")
    if(installed STREQUAL text)
      message(FATAL_ERROR "${configuration} lacks the line 'Run it from this directory:  ../../build/tavio FILE.xml'")
    endif()
    get_filename_component(name "${configuration}" NAME)
    file(WRITE "${TAVIO_EXAMPLES_STAGING}/${example}/${name}" "${installed}")
    file(INSTALL "${TAVIO_EXAMPLES_STAGING}/${example}/${name}" DESTINATION "${examples_dir}/${example}")
  endforeach()
endforeach()
