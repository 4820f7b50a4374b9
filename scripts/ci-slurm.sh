#!/usr/bin/env bash
# The slurm stage of ci-extra.sh: a throwaway single-node Slurm cluster on this machine runs
# deploy/slurm/korvane-array.sbatch for real.
#
#  1. munged as user munge (its socket in /run/munge, owned by munge) with a key of its own;
#     slurmctld and slurmd as root from a generated slurm.conf in a temporary folder with free
#     ports of their own (SLURM_CONF points at it), proctrack/linuxproc, task/none.
#  2. A tree of 1,200 generated FMC files; one local -j 1 run gives the reference targets.
#  3. The array with 4 tasks: every target must equal the reference byte for byte, and the
#     JSON reports must show every job converted by exactly one task.
#  4. A second array (with --sync), cancelled with scancel while it converts, then submitted
#     again: the cancelled run leaves only complete targets, the second completes the set, and
#     across both runs every job was converted exactly once.
# Every daemon this script started is stopped by its process id at the end.
#
# Usage: scripts/ci-slurm.sh [BUILD_DIR]   (root only; packages from ensure-packages.sh)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-${KORVANE_BUILD_DIR:-$root/build}}"
convert="$build/src/cli/korvane-convert"
make_fmc="$build/bench/make_fmc"
sbatch_script="$root/deploy/slurm/korvane-array.sbatch"
files_per_folder=300
folders=(a b c d)
total=$((files_per_folder * ${#folders[@]}))

if [ "$(id -u)" -ne 0 ]; then
  echo "ci-slurm.sh starts munged and the Slurm daemons: run it as root" >&2
  exit 1
fi
for program in "$convert" "$make_fmc"; do
  [ -x "$program" ] || { echo "no $program: build first" >&2; exit 1; }
done

work="$(mktemp -d /tmp/korvane-slurm.XXXXXX)"
chmod 0755 "$work"  # munged, running as munge, has to reach its folder below
daemon_pids=()
munge_socket="/run/munge/korvane-ci-$$.socket"
step_start=$SECONDS

step() {
  echo "== $* (after $((SECONDS - step_start)) s)"
}

show_logs() {
  local log
  for log in "$work"/*.log "$work"/munge/*.log "$work"/logs/*; do
    [ -f "$log" ] || continue
    echo "---- $log"
    tail -n 30 "$log"
  done
}

cleanup() {
  local status=$?
  if [ $status -ne 0 ]; then show_logs; fi
  if [ -n "${SLURM_CONF:-}" ] && [ ${#daemon_pids[@]} -gt 1 ]; then
    scancel --user=root >/dev/null 2>&1 || true
  fi
  local pid
  for pid in "${daemon_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${daemon_pids[@]}"; do
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  done
  rm -f "$munge_socket" "$munge_socket.lock"
  rm -rf "$work"
  exit $status
}
trap cleanup EXIT

# Two ports nobody listens on.
read -r ctld_port slurmd_port < <(/usr/bin/python3 -c '
import socket
s = [socket.socket() for _ in range(2)]
for x in s: x.bind(("127.0.0.1", 0))
print(*[x.getsockname()[1] for x in s])')

step "munged"
install -d -o munge -g munge -m 0755 /run/munge
install -d -o munge -g munge -m 0700 "$work/munge"
setpriv --reuid=munge --regid=munge --init-groups mungekey --create --keyfile="$work/munge/munge.key"
setpriv --reuid=munge --regid=munge --init-groups /usr/sbin/munged --foreground \
  --socket="$munge_socket" --key-file="$work/munge/munge.key" \
  --pid-file="$work/munge/munged.pid" --seed-file="$work/munge/munged.seed" \
  --log-file="$work/munge/munged.log" 2>"$work/munge/munged.out" &
daemon_pids+=($!)
for _ in $(seq 100); do [ -S "$munge_socket" ] && break; sleep 0.1; done
munge -n -S "$munge_socket" | unmunge -S "$munge_socket" >/dev/null

step "slurmctld and slurmd"
host="$(hostname -s)"
mkdir -p "$work/state" "$work/spool" "$work/logs"
cat >"$work/slurm.conf" <<EOF
ClusterName=korvane-ci
SlurmctldHost=$host(127.0.0.1)
SlurmUser=root
SlurmdUser=root
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$munge_socket
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
MpiDefault=none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SlurmdParameters=config_overrides
ReturnToService=2
KillWait=10
JobCompType=jobcomp/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
NodeName=$host NodeAddr=127.0.0.1 CPUs=4 State=UNKNOWN
PartitionName=ci Nodes=$host Default=YES MaxTime=INFINITE State=UP
EOF
export SLURM_CONF="$work/slurm.conf"
slurmctld -D -c >"$work/slurmctld.out" 2>&1 &
daemon_pids+=($!)
slurmd -D -N "$host" >"$work/slurmd.out" 2>&1 &
daemon_pids+=($!)
for _ in $(seq 300); do
  [ "$(sinfo -h -n "$host" -o %T 2>/dev/null)" = idle ] && break
  sleep 0.2
done
[ "$(sinfo -h -n "$host" -o %T)" = idle ] || { echo "the node did not become idle" >&2; exit 1; }

step "generating $total FMC files and the reference run"
mkdir -p "$work/fmc"
for folder in "${folders[@]}"; do
  "$make_fmc" --seed "$(printf '%d' "'$folder")" --files "$files_per_folder" --size 6K "$work/fmc/$folder"
done
mirror=(--target-mode mirror --source-dir "$work/fmc")
"$convert" -j 1 --no-progress "${mirror[@]}" --target-dir "$work/ref" "$work/fmc" >/dev/null
[ "$(find "$work/ref" -name '*.dxf' | wc -l)" -eq "$total" ]

# Submits the array script for the tree into target folder $1 with reports in $2; prints the id.
# Further options for the converter go in $3.
submit() {
  local variables="ALL,KORVANE_CONVERT=$convert,KORVANE_SOURCES=$work/fmc"
  variables+=",KORVANE_TARGET_MODE=mirror,KORVANE_SOURCE_DIR=$work/fmc"
  variables+=",KORVANE_TARGET_DIR=$1,KORVANE_REPORT_DIR=$2,KORVANE_OPTIONS=$3"
  sbatch --parsable "${@:4}" --output="$work/logs/%A_%a.log" --export="$variables" "$sbatch_script"
}

wait_for_job() {
  for _ in $(seq 1500); do
    [ -z "$(squeue -h -j "$1" -o %i 2>/dev/null)" ] && return 0
    sleep 0.2
  done
  echo "job $1 did not end" >&2
  return 1
}

# Every file in the target folder $1 equals its reference: a complete document, not a torn one.
check_complete_targets() {
  local count=0 file
  while IFS= read -r -d '' file; do
    cmp -s "$work/ref/$file" "$1/$file" || { echo "not the reference: $1/$file" >&2; return 1; }
    count=$((count + 1))
  done < <(cd "$1" && find . -type f -print0)
  echo "$count"
}

# The targets of the jobs with code 0 in the reports given: each must appear once.
converted_once() {
  local duplicates
  duplicates="$(jq -r 'select(.code? == 0) | .target' "$@" | sort | uniq -d)"
  [ -z "$duplicates" ] || { echo "converted more than once: $duplicates" >&2; return 1; }
  jq -r 'select(.code? == 0) | .target' "$@" | wc -l
}

step "array of 4 tasks"
job="$(submit "$work/out1" "$work/reports1" "" --array=0-3)"
wait_for_job "$job"
diff -r "$work/ref" "$work/out1"
[ "$(ls "$work/reports1" | wc -l)" -eq 4 ]
[ "$(converted_once "$work"/reports1/*.json)" -eq "$total" ]
# The sum of the four reports, as the README shows it.
sums="$(jq -s -c '[.[] | .summary // empty] | {tasks: length, jobs: (map(.jobs) | add),
  converted: (map(.converted) | add), failed: (map(.failed) | add)}' "$work"/reports1/*.json)"
echo "reports: $sums"
[ "$sums" = "{\"tasks\":4,\"jobs\":$total,\"converted\":$total,\"failed\":0}" ]

step "array cancelled while it converts"
# --sync makes every file wait for the disk, and two tasks at a time leave the others waiting,
# so that the cancel comes while the tasks convert.
job="$(submit "$work/out2" "$work/reports2" --sync --array=0-3%2)"
for _ in $(seq 3000); do
  [ "$(find "$work/out2" -name '*.dxf' 2>/dev/null | wc -l)" -ge $((total / 40)) ] && break
  sleep 0.01
done
scancel "$job"
wait_for_job "$job"
done_before="$(check_complete_targets "$work/out2")"
echo "complete targets after the cancel: $done_before of $total; the cancelled tasks' summaries:"
jq -c '.summary // empty' "$work"/reports2/*.json
[ "$done_before" -lt "$total" ] || { echo "the run ended before it was cancelled" >&2; exit 1; }

step "the same array submitted again"
job="$(submit "$work/out2" "$work/reports3" "" --array=0-3)"
wait_for_job "$job"
diff -r "$work/ref" "$work/out2"
[ "$(converted_once "$work"/reports2/*.json "$work"/reports3/*.json)" -eq "$total" ]
# In the second run every job belongs to exactly one task, converted or found done.
[ -z "$(jq -r '.target // empty' "$work"/reports3/*.json | sort | uniq -d)" ]
[ "$(jq -r '.target // empty' "$work"/reports3/*.json | wc -l)" -eq "$total" ]
step "done"
