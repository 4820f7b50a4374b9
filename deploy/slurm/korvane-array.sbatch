#!/bin/bash
# Converts an archive of FMC files with a Slurm job array: every task converts its own shard of
# the same run (korvane-convert --shard auto), so the tasks together convert every file once.
#
#   sbatch --array=0-15 --export=ALL,KORVANE_SOURCES=/archiv/fmc,KORVANE_TARGET_MODE=mirror,\
#          KORVANE_SOURCE_DIR=/archiv/fmc,KORVANE_TARGET_DIR=/archiv/dxf korvane-array.sbatch
#
# The array must be one range without steps (0-15, not 0-30:2); a throttle (0-15%4) is fine.
# Variables (from the environment of sbatch, or with --export):
#   KORVANE_SOURCES      FMC files or folders, separated by blanks (names without blanks)
#   KORVANE_FILES_FROM   a list of sources, one per line (instead of or besides KORVANE_SOURCES)
#   KORVANE_TARGET_MODE  beside (default), folder or mirror
#   KORVANE_TARGET_DIR   the target folder of folder and mirror
#   KORVANE_SOURCE_DIR   the source folder of mirror
#   KORVANE_REPORT_DIR   where each task writes its JSON report (default: korvane-reports in the
#                        folder sbatch was called from); sum them with jq, see the README
#   KORVANE_CONVERT      the converter (default: korvane-convert on the PATH)
#   KORVANE_OPTIONS      further options, e.g. --sync or --overwrite
#
# Requeue-safe: a task that is preempted, requeued or run again converts only what is still
# missing, since a target appears under its name only once it is complete and existing targets
# are left alone. Every attempt writes a report of its own (…_<task>.<restart count>.json), so
# the converted files of an earlier attempt are still counted. SIGTERM (scancel, preemption)
# lets each running conversion stop after its current block and remove its partial output.
#
#SBATCH --job-name=korvane
#SBATCH --array=0-3
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
#SBATCH --requeue
#SBATCH --open-mode=append
#SBATCH --output=korvane-%A_%a.log

set -euo pipefail

: "${SLURM_ARRAY_TASK_ID:?run this script with sbatch --array}"
converter="${KORVANE_CONVERT:-korvane-convert}"
report_dir="${KORVANE_REPORT_DIR:-${SLURM_SUBMIT_DIR:-$PWD}/korvane-reports}"
mkdir -p "$report_dir"
report="$report_dir/korvane-${SLURM_ARRAY_JOB_ID}_${SLURM_ARRAY_TASK_ID}.${SLURM_RESTART_COUNT:-0}.json"

args=(--shard auto --format json --no-progress -j "${SLURM_CPUS_PER_TASK:-1}"
      --target-mode "${KORVANE_TARGET_MODE:-beside}")
[ -n "${KORVANE_TARGET_DIR:-}" ] && args+=(--target-dir "$KORVANE_TARGET_DIR")
[ -n "${KORVANE_SOURCE_DIR:-}" ] && args+=(--source-dir "$KORVANE_SOURCE_DIR")
[ -n "${KORVANE_FILES_FROM:-}" ] && args+=(--files-from "$KORVANE_FILES_FROM")
# Word splitting is wanted here: blank-separated options and sources.
# shellcheck disable=SC2206
args+=(${KORVANE_OPTIONS:-} ${KORVANE_SOURCES:-})

echo "korvane task ${SLURM_ARRAY_TASK_ID} of job ${SLURM_ARRAY_JOB_ID} on $(hostname), report $report"
# The converter replaces the shell, so that a cancel's SIGTERM reaches it directly.
exec "$converter" "${args[@]}" >"$report"
