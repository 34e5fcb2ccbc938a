#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the README's Slurm recipes, a job array of configurations and one
# configuration split by constraint ranges (scripts/slurm-array), on a real
# one-node Slurm cluster that it sets up in a scratch directory: its own
# munged, slurmctld and slurmd on a private socket and free ports, so that
# other runs of this test and a system Slurm are never disturbed. Each
# array's files must equal single-process runs' byte for byte, and a failing
# task must be named by its range with nothing merged. Every daemon is stopped on the way out, also on
# failure. Skipped (exit status 77) when not root, when Slurm or MUNGE are
# not installed, or when the daemons do not come up.
# Usage: slurm_array_test.sh SOURCE_DIR TAVIO_BINARY
set -euo pipefail
source_dir="$1"
tavio="$2"
source "$source_dir/tests/package/many_configurations.sh"
PATH="$PATH:/usr/sbin:/sbin"

skip() {
  echo "skipped: $1"
  exit 77
}
[ "$(id -u)" -eq 0 ] || skip "starting slurmd and munged needs root"
for program in munged slurmctld slurmd sbatch sinfo squeue scancel python3; do
  command -v "$program" >/dev/null ||
    skip "$program is missing (Debian packages slurm-wlm and munge)"
done

work="$(mktemp -d)"
# munged wants every directory above its socket searchable by all.
chmod 755 "$work"
cluster="$work/cluster"
mkdir -p "$cluster/munge" "$cluster/state" "$cluster/spool"
export SLURM_CONF="$cluster/slurm.conf"
daemons=()

# The last lines of every daemon's log.
show_logs() {
  local log
  for log in "$cluster/munge/munged.log" "$cluster"/*.log; do
    [ -e "$log" ] && { echo "--- $log"; tail -n 8 "$log"; }
  done
}

# After a failure, the queue and the logs; then cancels what is still
# queued, stops the daemons (by force after 10 s) and removes the scratch
# directory.
stop_cluster() {
  local status=$? pid
  # With the controller started:
  if [ ${#daemons[@]} -gt 1 ]; then
    if [ "$status" != 0 ] && [ "$status" != 77 ]; then
      squeue --all --long 2>&1 || true
      show_logs
    fi
    scancel --quiet --user=root 2>/dev/null || true
    wait_for queue_empty || true
  fi
  for pid in "${daemons[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  wait_for daemons_gone || true
  for pid in "${daemons[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  for pid in "${daemons[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap stop_cluster EXIT

# The last lines of every daemon's log, then a skip.
skip_with_logs() {
  show_logs
  skip "$1"
}

# Waits up to 20 s for the command in the arguments to succeed.
wait_for() {
  local tries=0
  until "$@" >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ "$tries" -lt 40 ] || return 1
    sleep 0.5
  done
}
queue_empty() { [ -z "$(squeue --noheader)" ]; }
daemons_gone() { ! kill -0 "${daemons[@]}" 2>/dev/null; }

dd if=/dev/urandom of="$cluster/munge/munge.key" bs=1024 count=1 status=none
chmod 600 "$cluster/munge/munge.key"
munged --foreground --socket="$cluster/munge/socket" --key-file="$cluster/munge/munge.key" \
  --log-file="$cluster/munge/munged.log" --pid-file="$cluster/munge/munged.pid" \
  --seed-file="$cluster/munge/munged.seed" </dev/null >/dev/null 2>&1 &
daemons+=($!)
wait_for test -S "$cluster/munge/socket" || skip_with_logs "munged did not start within 20 s"

# Two ports that are free now, the controller's and the node daemon's.
read -r controller_port node_port < <(python3 -c '
import socket
sockets = [socket.socket() for _ in range(2)]
for s in sockets:
    s.bind(("127.0.0.1", 0))
print(*(s.getsockname()[1] for s in sockets))')
host="$(hostname -s)"
cat >"$SLURM_CONF" <<EOF
ClusterName=taviotest
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$controller_port
SlurmdPort=$node_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$cluster/munge/socket
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
MailProg=/bin/true
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SchedulerType=sched/builtin
ReturnToService=2
StateSaveLocation=$cluster/state
SlurmdSpoolDir=$cluster/spool
SlurmctldPidFile=$cluster/slurmctld.pid
SlurmdPidFile=$cluster/slurmd.pid
SlurmctldLogFile=$cluster/slurmctld.log
SlurmdLogFile=$cluster/slurmd.log
SlurmctldTimeout=10
SlurmdTimeout=10
MessageTimeout=5
KillWait=2
MinJobAge=5
NodeName=$host NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=test Nodes=$host Default=YES MaxTime=60 State=UP
EOF
slurmctld -D </dev/null >/dev/null 2>&1 &
daemons+=($!)
slurmd -D -N "$host" </dev/null >/dev/null 2>&1 &
daemons+=($!)
node_idle() { [ "$(sinfo --noheader --nodes="$host" --format=%t)" = idle ]; }
wait_for node_idle || skip_with_logs "the Slurm node was not idle within 20 s"

# The job array of configurations, as the README submits it (SBATCH_WAIT
# makes sbatch wait for the array's end).
make_project "$work/configs project"
(cd "$work/configs project" && PATH="$work/configs project/bin:$PATH" SBATCH_WAIT=1 \
   timeout 40 bash -c "$(readme_block 4)") || { echo "the array of configurations failed"; exit 1; }
compare_with_single_runs "$work/configs project"
echo "the job array of configurations wrote the single runs' files"

# A project directory with a space in its name: the meuse example with 12
# constraints and every result file, tavio and slurm-array on PATH.
project="$work/ranges project"
mkdir -p "$project/bin"
ln -s "$tavio" "$project/bin/tavio"
ln -s "$source_dir/scripts/slurm-array" "$project/bin/slurm-array"
cp "$source_dir/examples/meuse/"*.csv "$project/"
sed -e 's#<Number_Of_Iterations>500<#<Number_Of_Iterations>100<#' \
    -e 's#<WritePlots>no<#<WritePlots>yes<#' \
    -e 's#<Value>1000</Value>#&<Value>1100</Value><Value>1200</Value>#' \
    "$source_dir/examples/meuse/zinc.xml" >"$project/zinc.xml"
[ "$(grep -o '<Value>' "$project/zinc.xml" | wc -l)" = 12 ] || {
  echo "the adapted configuration does not have 12 constraints"
  exit 1
}
cd "$project"
export PATH="$project/bin:$PATH"
recipe="$(readme_block 6)"
case "$recipe" in
  slurm-array*) ;;
  *) echo "the README's sixth block of the section is not the slurm-array line: $recipe"; exit 1 ;;
esac
started=$SECONDS
timeout 40 bash -c "$recipe" || { echo "the recipe failed with status $?"; exit 1; }
echo "slurm-array ran and merged in $((SECONDS - started)) s"
tavio --yes --output-dir whole zinc.xml </dev/null >whole.txt || { cat whole.txt; exit 1; }
for kind in raw aggr plots moran; do
  cmp "whole/zinc_$kind.csv" "results/zinc_$kind.csv" ||
    { echo "the merged zinc_$kind.csv differs from a single run's"; exit 1; }
done
for range in 1-4 5-8 9-12; do
  grep -q "results/zinc_parts/$range\"" results/zinc_run.json ||
    { echo "the merged run record does not list the part $range"; exit 1; }
done

# A range beyond the configuration's constraints fails its task, which is
# named; nothing is merged.
status=0
timeout 40 slurm-array zinc.xml failed/zinc 1-6 7-14 2>failed.txt || status=$?
if ! grep -q "task 2 (constraints 7-14) failed with exit status 1" failed.txt ||
   [ "$status" != 1 ] || [ -e failed/zinc_raw.csv ]; then
  echo "a failed task was not reported (status $status):"
  cat failed.txt
  exit 1
fi
echo "slurm-array named the failed task and merged nothing"
