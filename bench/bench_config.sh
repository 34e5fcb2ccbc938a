# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the benchmark scripts. Source it. tavio_config writes a Tavio
# configuration to stdout; call
#   tavio_config TYPE INPUT_FILES_XML BASE_NAME SAMPLE_TYPE DISTANCES_XML ITERATIONS \
#                MAXIMUM DUPLICATES_ALLOWED RETRIALS SEED [EXTRA_CONFIGURATION_XML]
# where INPUT_FILES_XML and DISTANCES_XML are the children of InputFiles and
# Constraints/Distance, and EXTRA_CONFIGURATION_XML goes into Configuration
# (for example a Log_Level element).
tavio_config() {
  cat <<XML
<Tavio><Configuration><Number_Of_Iterations>$6</Number_Of_Iterations>
<Maximum_Plots_Per_Iteration>$7</Maximum_Plots_Per_Iteration>
<Report_Zero_Regressions>yes</Report_Zero_Regressions>
<DuplicateSamples><Allow>$8</Allow><Retrials>$9</Retrials></DuplicateSamples>
<UniqueSamples><Enforce>no</Enforce></UniqueSamples>
<FunctionalStability><Enable>no</Enable></FunctionalStability>
<Statistics>yes</Statistics><WritePlots>no</WritePlots><Random_Seed>${10}</Random_Seed>${11:-}</Configuration>
<PlotSet><Type>$1</Type><InputFiles>$2</InputFiles>
<OutputFiles><BaseName>$3</BaseName><TimeStamp>no</TimeStamp></OutputFiles>
<Constraints><Multiplier>1</Multiplier><SampleType>$4</SampleType><Distance>$5</Distance>
</Constraints></PlotSet></Tavio>
XML
}

# Times one case: tavio on a configuration of one iteration and on one of
# ITERATIONS, each written by "CONFIG_COMMAND... N" and timed by TIMER (a
# function that prints "seconds kilobytes" for a configuration file), then
# prints LABEL, the longer run's seconds (in UNIT), the time per iteration
# (the difference over CONSTRAINTS x (ITERATIONS - 1), so without the
# reading) and the peak memory.
#   tavio_measure LABEL UNIT CONSTRAINTS ITERATIONS TIMER CONFIG_COMMAND...
tavio_measure() {
  local label="$1" unit="$2" constraints="$3" iterations="$4" timer="$5"
  shift 5
  "$@" 1 >one.xml
  "$@" "$iterations" >many.xml
  local one many kilobytes
  read -r one _ <<<"$("$timer" one.xml)"
  read -r many kilobytes <<<"$("$timer" many.xml)"
  printf '%-38s whole run %6.2f %-5s %8.1f us/iteration  peak %5.0f MB\n' "$label" "$many" \
    "$unit" "$(echo "($many - $one) / ($constraints * ($iterations - 1)) * 1000000" | bc -l)" \
    "$(echo "$kilobytes / 1024" | bc -l)"
}
