#!/usr/bin/env bash
# The extra CI stages that scripts/test.sh runs after the normal build and tests:
#   sanitizers  the whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer
#   fuzz        each libFuzzer target for a minute (clang); any finding fails the stage
#   valgrind    the core test programs once under memcheck
#   huge        the huge hostile inputs (a 1 GiB file, lines of 100 MB, two million layers)
#   slurm       a throwaway single-node Slurm cluster runs the job array of deploy/slurm over
#               1,200 files, once straight through and once cancelled and resubmitted
#               (scripts/ci-slurm.sh)
# Usage: scripts/ci-extra.sh [stage...]   (no stage: all of them, in this order)
# The normal build is taken from $KORVANE_BUILD_DIR (default build/); the stages build into
# $KORVANE_ASAN_BUILD_DIR (build-asan/) and $KORVANE_FUZZ_BUILD_DIR (build-fuzz/).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVANE_BUILD_DIR:-$root/build}"
asan_build="${KORVANE_ASAN_BUILD_DIR:-$root/build-asan}"
fuzz_build="${KORVANE_FUZZ_BUILD_DIR:-$root/build-fuzz}"
fuzz_seconds="${KORVANE_FUZZ_SECONDS:-60}"
fuzzers=(fmc_conversion_fuzzer job_list_fuzzer settings_fuzzer)
core_tests=(platform conversion persistence)
export QT_QPA_PLATFORM=offscreen

# Leaks of our own code fail the run. Qt keeps process-wide caches that it never frees, so the
# GUI tests run with leak detection off; everything else they do is still checked.
asan_options="detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1"
ubsan_options="print_stacktrace=1:halt_on_error=1"

stage_sanitizers() {
  # The benchmarks are no tests: building them with the sanitizers would only cost time.
  cmake -S "$root" -B "$asan_build" -G Ninja -DKORVANE_SANITIZE=ON -DKORVANE_BUILD_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$asan_build"
  ASAN_OPTIONS="$asan_options" UBSAN_OPTIONS="$ubsan_options" \
    ctest --test-dir "$asan_build" --output-on-failure -j "$(nproc)" -E '^gui_'
  ASAN_OPTIONS="$asan_options:detect_leaks=0" UBSAN_OPTIONS="$ubsan_options" \
    ctest --test-dir "$asan_build" --output-on-failure -j "$(nproc)" -R '^gui_'
}

stage_fuzz() {
  cmake -S "$root" -B "$fuzz_build" -G Ninja -DKORVANE_BUILD_FUZZ=ON -DKORVANE_BUILD_GUI=OFF \
    -DKORVANE_BUILD_BENCH=OFF -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$fuzz_build" --target korvane_fuzzers
  local status=0 target dict
  for target in "${fuzzers[@]}"; do
    # New inputs go to a scratch corpus; the seeds in the tree stay as they are.
    local work="$fuzz_build/corpus-work/$target" findings="$fuzz_build/findings"
    mkdir -p "$work" "$findings"
    dict=()
    if [ "$target" = fmc_conversion_fuzzer ]; then dict=(-dict="$root/fuzz/fmc.dict"); fi
    echo "== fuzzing $target for ${fuzz_seconds} s"
    if ! "$fuzz_build/fuzz/$target" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$findings/$target-" "${dict[@]}" \
        "$work" "$root/fuzz/corpus/$target" 2>"$fuzz_build/$target.log"; then
      tail -n 60 "$fuzz_build/$target.log"
      echo "FINDING in $target: the input is in $findings/; turn it into a regression test." >&2
      status=1
    fi
    grep -E '^(Done|stat::number_of_executed_units)' "$fuzz_build/$target.log" || true
  done
  return $status
}

stage_valgrind() {
  local status=0 name result
  for name in "${core_tests[@]}"; do
    local program="$build/tests/${name}_tests"
    if [ ! -x "$program" ]; then
      echo "no $program" >&2
      status=1
      continue
    fi
    echo "== valgrind $name"
    result=0
    valgrind --quiet --error-exitcode=99 --leak-check=full --track-origins=yes \
      --suppressions="$root/scripts/valgrind.supp" "$program" --gtest_brief=1 || result=$?
    # Memory errors and leaks give 99. Valgrind computes long double at 64 bits instead of 80,
    # so tests of extended-precision results may fail here alone (exit 1); the native and the
    # sanitizer runs check those results.
    case $result in
      0) ;;
      1) echo "note: failures above are expected under valgrind's 64-bit long double" ;;
      *) status=1 ;;
    esac
  done
  return $status
}

stage_huge() {
  KORVANE_HUGE_INPUT=1 "$build/tests/robustness_tests" --gtest_filter='HugeInput.*'
}

stage_slurm() {
  "$root/scripts/ci-slurm.sh" "$build"
}

# Processor seconds (user + system) of every finished child of this shell so far. `times` runs
# here, not in a subshell, whose counters would start at zero.
times_file="$(mktemp)"
trap 'rm -f "$times_file"' EXIT
children_cpu_seconds() {
  awk 'NR == 2 {
    total = 0
    for (i = 1; i <= 2; ++i) { split($i, part, "m"); sub("s", "", part[2]); total += part[1] * 60 + part[2] }
    printf "%d", total
  }' "$times_file"
}

stages=("$@")
[ ${#stages[@]} -gt 0 ] || stages=(sanitizers fuzz valgrind huge slurm)
summary=()
failed=0
for stage in "${stages[@]}"; do
  echo
  echo "======== $stage"
  start=$SECONDS
  times >"$times_file"
  cpu_start=$(children_cpu_seconds)
  # A subshell outside any condition, so that the first failing step ends the stage.
  set +e
  (set -e; "stage_$stage")
  status=$?
  set -e
  if [ $status -eq 0 ]; then result=passed; else result=FAILED; failed=1; fi
  times >"$times_file"
  summary+=("$(printf '%-11s %-7s %5d s wall %6d s processor' "$stage" "$result" \
    $((SECONDS - start)) $(($(children_cpu_seconds) - cpu_start)))")
done
echo
printf '%s\n' "${summary[@]}"
exit $failed
