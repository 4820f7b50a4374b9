#!/usr/bin/env bash
# The extra CI stages that scripts/test.sh runs after the normal build and tests:
#   format      the C++ files laid out as .clang-format says (scripts/format.sh --check)
#   sanitizers  the whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer (clang)
#   tsan        the programs that start threads, built with ThreadSanitizer
#   fuzz        each libFuzzer target for a minute (clang); any finding fails the stage
#   valgrind    the core test programs once under memcheck
#   huge        the huge hostile inputs (a 1 GiB file, lines of 100 MB, two million layers), and
#               the peak memory of korvane-convert on a drawing of 1 GiB
#   package     the Debian package built in Release and checked unpacked (scripts/check-package.sh)
#   slurm       a throwaway single-node Slurm cluster runs the job array of deploy/slurm over
#               1,200 files, once straight through and once cancelled and resubmitted
#               (scripts/ci-slurm.sh)
#   windows     korvane-convert.exe and the Qt-free test programs cross-built with MinGW-w64
#               (scripts/build-windows.sh), the tests run under Wine (the Win32 windows' under
#               Xvfb), and the examples and DXF fixtures converted by the .exe compared byte
#               for byte with the Linux build's, the MSI upgraded, checked and removed under
#               Wine, the portable zip tried
# Usage: scripts/ci-extra.sh [stage...]   (no stage: all of them, started in this order)
# Several stages run side by side, $KORVANE_CI_PARALLEL at a time (by default half the processor
# cores, at least 2), each one's output shown whole when it ends; one stage, or
# KORVANE_CI_PARALLEL=1, runs in the foreground. Each stage's build runs
# $CMAKE_BUILD_PARALLEL_LEVEL compile jobs (by default the cores' share of one stage, twice over,
# at least 2).
# The normal build is taken from $KORVANE_BUILD_DIR (default build/) and reused by valgrind,
# huge, package, slurm and windows; the stages build into $KORVANE_ASAN_BUILD_DIR (build-asan/),
# $KORVANE_TSAN_BUILD_DIR (build-tsan/), $KORVANE_FUZZ_BUILD_DIR (build-fuzz/),
# $KORVANE_RELEASE_BUILD_DIR (build-release/) and $KORVANE_WINDOWS_BUILD_DIR (build-windows/),
# all with warnings as errors. A new stage is a function stage_NAME and a name in all_stages; one
# that needs a build of its own gets a folder of its own, so that it can run beside the others.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVANE_BUILD_DIR:-$root/build}"
asan_build="${KORVANE_ASAN_BUILD_DIR:-$root/build-asan}"
tsan_build="${KORVANE_TSAN_BUILD_DIR:-$root/build-tsan}"
fuzz_build="${KORVANE_FUZZ_BUILD_DIR:-$root/build-fuzz}"
release_build="${KORVANE_RELEASE_BUILD_DIR:-$root/build-release}"
windows_build="${KORVANE_WINDOWS_BUILD_DIR:-$root/build-windows}"
fuzz_seconds="${KORVANE_FUZZ_SECONDS:-60}"
fuzzers=(fmc_conversion_fuzzer job_list_fuzzer settings_fuzzer dxf_drawing_fuzzer)
# The longest first: valgrind runs them side by side.
core_tests=(conversion platform persistence)
export QT_QPA_PLATFORM=offscreen

# The machine's cores are shared out among the stages that run side by side. A compile job
# waits for its files now and then, so each build gets twice its share of the cores; the
# single-process stages (valgrind, Wine, fuzzing, the huge inputs) take one core each.
cores="$(nproc)"
parallel="${KORVANE_CI_PARALLEL:-$((cores / 2 > 2 ? cores / 2 : 2))}"

# Leaks of our own code fail the run. Qt keeps process-wide caches that it never frees, so the
# GUI tests run with leak detection off; everything else they do is still checked.
asan_options="detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1"
ubsan_options="print_stacktrace=1:halt_on_error=1"
# The first data race ends the program with a failure.
tsan_options="halt_on_error=1:second_deadlock_stack=1"

# Side by side within a stage: in_lane LANES LOG COMMAND... starts the command in the background
# with its output in LOG once fewer than LANES of those started are still running; lanes_done
# waits for all of them and fails if any failed. Each stage runs in a subshell of its own, so
# these lists are the stage's.
lane_pids=()
lane_failed=0
declare -A lane_log
in_lane() {
  local lanes="$1" log="$2"
  shift 2
  local done_pid pid left
  if [ ${#lane_pids[@]} -ge "$lanes" ]; then
    # Whichever ends first frees its lane.
    wait -n -p done_pid "${lane_pids[@]}" || lane_failure "$done_pid" $?
    left=()
    for pid in "${lane_pids[@]}"; do [ "$pid" = "$done_pid" ] || left+=("$pid"); done
    lane_pids=("${left[@]}")
  fi
  "$@" >"$log" 2>&1 &
  lane_pids+=($!)
  lane_log[$!]="$log"
}
# A command that failed says so at the end of its log: a stage function that a failing step
# ends (set -e) may have printed nothing about it.
lane_failure() {
  echo "(ended with exit status $2)" >>"${lane_log[$1]}"
  lane_failed=1
}
lanes_done() {
  local pid failed
  for pid in "${lane_pids[@]}"; do wait "$pid" || lane_failure "$pid" $?; done
  failed=$lane_failed
  lane_pids=()
  lane_failed=0
  return "$failed"
}

stage_format() {
  "$root/scripts/format.sh" --check
}

stage_sanitizers() {
  # clang: its instrumented build compiles in two thirds of g++'s processor time, and its tests
  # run in three quarters. Only the programs that ctest runs: the benchmarks and drivers are no
  # tests, and building them with the sanitizers would only cost time.
  # -O1, which AddressSanitizer recommends, compiles in about half the processor time of -O2;
  # line tables (-g1) are all that the reports' stack traces need. The tests' own sources, which
  # run once, at -O0: instrumented, they compile in half the time of -O1.
  cmake -S "$root" -B "$asan_build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 \
    -DKORVANE_SANITIZE=ON -DKORVANE_BUILD_BENCH=OFF -DKORVANE_WERROR=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DKORVANE_TEST_COMPILE_OPTIONS=-O0 >/dev/null
  cmake --build "$asan_build" --target korvane_tests
  ASAN_OPTIONS="$asan_options" UBSAN_OPTIONS="$ubsan_options" \
    ctest --test-dir "$asan_build" --output-on-failure -j "$cores" -E '^gui_'
  ASAN_OPTIONS="$asan_options:detect_leaks=0" UBSAN_OPTIONS="$ubsan_options" \
    ctest --test-dir "$asan_build" --output-on-failure -j "$cores" -R '^gui_'
}

# Every program of ours that starts threads: the command-line converter with its parallel runner
# (cli_tests runs it in-process and as a child) and the platform tests, whose pipe reads have a
# writer thread. The robustness tests measure memory, which ThreadSanitizer's shadow would upset,
# and start no threads.
stage_tsan() {
  # clang: its instrumented build and the tests' runs take a fifth and two fifths less processor
  # time than g++'s.
  cmake -S "$root" -B "$tsan_build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 \
    -DKORVANE_SANITIZE=thread -DKORVANE_BUILD_GUI=OFF -DKORVANE_BUILD_BENCH=OFF \
    -DKORVANE_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DKORVANE_TEST_COMPILE_OPTIONS=-O0 >/dev/null
  cmake --build "$tsan_build" --target cli_tests platform_tests conversion_tests korvane-convert
  # Reports go to files, so that one from a child converter is seen even where its test only
  # looks at the exit status; the children inherit the options. The programs run side by side
  # as far as the stage's share of the cores goes.
  local reports="$tsan_build/tsan-reports" program status=0
  rm -rf "$reports"
  mkdir -p "$reports"
  local -x TSAN_OPTIONS="$tsan_options:log_path=$reports/report"
  in_lane "$share" "$tsan_build/tsan-cli_tests.log" "$tsan_build/tests/cli/cli_tests" --gtest_brief=1
  in_lane "$share" "$tsan_build/tsan-platform_tests.log" "$tsan_build/tests/platform_tests" \
    --gtest_brief=1
  # The conversion's own threads: the chunked passes and the pool they share.
  in_lane "$share" "$tsan_build/tsan-conversion_tests.log" "$tsan_build/tests/conversion_tests" \
    --gtest_brief=1 --gtest_filter='*Chunked*:UnitRecorder*:*OrderedPipeline*:WorkerPool*'
  lanes_done || status=1
  for program in cli_tests platform_tests conversion_tests; do
    echo "== ThreadSanitizer: $program"
    cat "$tsan_build/tsan-$program.log"
  done
  if compgen -G "$reports/report*" >/dev/null; then
    cat "$reports"/report*
    status=1
  fi
  return $status
}

# One fuzz target for $fuzz_seconds; its findings go to $fuzz_build/findings/.
fuzz_target() {
  local target="$1" dict=()
  # New inputs go to a scratch corpus; the seeds in the tree stay as they are.
  local work="$fuzz_build/corpus-work/$target" findings="$fuzz_build/findings"
  local log="$fuzz_build/$target.log"
  mkdir -p "$work" "$findings"
  if [ "$target" = fmc_conversion_fuzzer ]; then dict=(-dict="$root/fuzz/fmc.dict"); fi
  echo "== fuzzing $target for ${fuzz_seconds} s"
  if ! "$fuzz_build/fuzz/$target" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$findings/$target-" "${dict[@]}" \
      "$work" "$root/fuzz/corpus/$target" 2>"$log"; then
    tail -n 60 "$log"
    echo "FINDING in $target: the input is in $findings/; turn it into a regression test." >&2
    return 1
  fi
  grep -E '^(Done|stat::number_of_executed_units)' "$log" || true
}

# The targets run side by side as far as the stage's share of the cores goes (one at a time on
# two cores), each with a core of its own, so that each gets its full minute of fuzzing.
stage_fuzz() {
  cmake -S "$root" -B "$fuzz_build" -G Ninja -DKORVANE_BUILD_FUZZ=ON -DKORVANE_BUILD_GUI=OFF \
    -DKORVANE_BUILD_BENCH=OFF -DKORVANE_WERROR=ON -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$fuzz_build" --target korvane_fuzzers
  local status=0 target
  for target in "${fuzzers[@]}"; do
    in_lane "$share" "$fuzz_build/$target.out" fuzz_target "$target"
  done
  lanes_done || status=1
  for target in "${fuzzers[@]}"; do cat "$fuzz_build/$target.out"; done
  return $status
}

# Valgrind computes long double with 64 bits instead of the x87's 80, so the tests below, which
# check results that exist only at extended precision, fail under it and nowhere else; the
# native and sanitizer runs check them. Full names, no wildcards: every other test must pass.
# The number cases of this kind sit in instantiations of their own, ExtendedPrecisionOnly.
valgrind_extended_precision_tests=(
  # conversion_tests
  ArcBulge.TextsOfTheWorkedArcs                                     # bulges tan(sweep / 4)
  ArcOutput.WorkedArcsMatchGoldenFiles                              # arc_half's bulge
  ArcOutput.ReflectedVertexIsComputedAtExtendedPrecision            # 2^53 + 1.5
  ArcOutput.DrawnRadiusBeyondTheLargestDoubleKeepsTheExtentsFinite  # radius 2.8e308
  ExtendByArc.ExtremesAreComputedAtExtendedPrecision                # 2^54 - 1
  ExactTan.QuarterSweepsNearAFullTurnAreExact                       # pi / 2 in two long doubles
  ExactTrig.SystemValuesAgreeWithThe113BitWay                       # the libraries' long double
  GoldenConversion.EveryFixtureConvertsToItsGoldenFile              # arc_half's bulge
  FormatNumber.BufferTextEqualsStringTextAcrossSizes                # 2^13000
  ExtendedPrecisionOnly/FormatNumberTable.GivesExactText/0          # 9999999999999999.25L
  ExtendedPrecisionOnly/FormatNumberTable.GivesExactText/1          # 100000000000000000.5L
  ExtendedPrecisionOnly/FormatNumberTable.GivesExactText/2          # 9223372036854775807.5L
  ExtendedPrecisionOnly/HeaderValueTable.IsTenCharacters/0          # 1e4000L
)

# The full names of the tests of a GoogleTest program.
list_tests() {
  "$1" --gtest_list_tests | awk '/^[^ ]/ { suite = $1; next } { print suite $1 }'
}

stage_valgrind() {
  local status=0 name program excluded part
  local all_tests="$build/valgrind-all-tests.txt"
  : >"$all_tests"
  for name in "${core_tests[@]}"; do
    program="$build/tests/${name}_tests"
    if [ ! -x "$program" ]; then
      echo "no $program" >&2
      return 1
    fi
    list_tests "$program" >>"$all_tests"
  done
  # A renamed or removed test must leave the list too, or the list stops saying what it skips.
  for excluded in "${valgrind_extended_precision_tests[@]}"; do
    if ! grep -qxF -- "$excluded" "$all_tests"; then
      echo "the valgrind exclusion $excluded names no test" >&2
      status=1
    fi
  done
  local filter
  filter="-$(IFS=:; echo "${valgrind_extended_precision_tests[*]}")"
  # The programs side by side as far as the stage's share of the cores goes; the conversion
  # tests, which take as long as the others together, in as many parts (GoogleTest's shards).
  local shard shards
  local -a parts=()
  for name in "${core_tests[@]}"; do
    shards=1
    [ "$name" != conversion ] || shards=$share
    for ((shard = 0; shard < shards; ++shard)); do parts+=("$name $shard $shards"); done
  done
  for part in "${parts[@]}"; do
    read -r name shard shards <<<"$part"
    # Memory errors and leaks give 99, failing tests 1: either fails the stage.
    in_lane "$share" "$build/valgrind-$name-$shard.log" \
      env GTEST_TOTAL_SHARDS="$shards" GTEST_SHARD_INDEX="$shard" \
      valgrind --quiet --error-exitcode=99 --leak-check=full --track-origins=yes \
      --suppressions="$root/scripts/valgrind.supp" "$build/tests/${name}_tests" --gtest_brief=1 \
      --gtest_filter="$filter"
  done
  lanes_done || status=1
  for part in "${parts[@]}"; do
    read -r name shard shards <<<"$part"
    echo "== valgrind $name (part $((shard + 1)) of $shards)"
    cat "$build/valgrind-$name-$shard.log"
  done
  return $status
}

stage_huge() {
  KORVANE_HUGE_INPUT=1 "$build/tests/robustness_tests" --gtest_filter='HugeInput.*'
  # korvane-convert reads a source of any size through a buffer of a few MiB: a drawing of
  # 1 GiB may take no more than 64 MiB of peak memory, on one core and with -j 16 (its passes
  # then in chunks side by side on as many workers as a job gets, whatever the machine's
  # cores), and both give the same document.
  local work peak_kb seconds jobs status=0
  work="$(mktemp -d /tmp/korvane-huge.XXXXXX)"
  "$build/bench/make_fmc" --seed 1 --size 1024M "$work/gross.fmc"
  for jobs in 1 16; do
    /usr/bin/time -f '%M %e' -o "$work/peak" "$build/src/cli/korvane-convert" -j "$jobs" \
      "$work/gross.fmc" -o "$work/gross-j$jobs.dxf" -q --no-progress || status=1
    read -r peak_kb seconds <"$work/peak"
    echo "korvane-convert -j $jobs, 1 GiB drawing: peak memory $((peak_kb / 1024)) MiB, $seconds s (limit 64 MiB)"
    [ "$peak_kb" -le $((64 * 1024)) ] || status=1
  done
  cmp "$work/gross-j1.dxf" "$work/gross-j16.dxf" || status=1
  rm -rf -- "$work"
  return $status
}

stage_package() {
  "$root/scripts/package.sh" -DKORVANE_WERROR=ON
  "$root/scripts/check-package.sh" "$release_build"/korvane_*.deb "$build"
}

stage_slurm() {
  "$root/scripts/ci-slurm.sh" "$build"
}

# Tests that are built for Windows but test what only Linux has; each group names its reason.
# Everything else that needs what Windows lacks (child processes, signals, setrlimit, FIFOs,
# permission bits, O_TMPFILE, the C locale's date text, file names that are no UTF-8) is not even
# built for Windows. Full names as program:test; a name that matches no test fails the stage.
wine_excluded_tests=(
  # Alignment to huge pages: Windows gives them only with a privilege, so it allocates plainly
  platform:AllocateForHugePages.LargeRoomIsAlignedAndEveryByteUsable
  platform:HugePageAllocator.VectorGrowsAcrossTheHugePageSize
  # Symbolic links, which Wine cannot create
  conversion:ConversionJobOnDisk.TargetThatIsTheSourceIsRefusedAndKept
  persistence:RunLogOnDisk.StartReplacesLinkInsteadOfWritingThroughIt
  desktop:RealFolderDrop.LinkCycleIsNotFollowed
  desktop:RealFolderScanTest.LinkCycleIsNotFollowed
  cli:FolderSources.ScanTakesFmcNamesInAnyCaseDepthFirstAndFollowsNoLink
)

# A Windows path on Wine's drive Z:, which is the Linux root.
wine_path() {
  printf 'Z:%s' "${1//\//\\}"
}

# Checks of the .exe against the Linux build beyond the examples; each takes the Wine program
# and the work folder of the stage.

# Runs korvane-convert with the given arguments in $1/linux and $1/windows (relative paths work
# the same there); stdout, stderr and the exit status of each build go to $1/<build>.<name>.*.
windows_run_both() {
  local work="$1" wine="$2" name="$3"
  shift 3
  local status
  status=0
  (cd "$work/linux" && "$build/src/cli/korvane-convert" "$@") \
    >"$work/linux.$name.out" 2>"$work/linux.$name.err" || status=$?
  echo "$status" >"$work/linux.$name.status"
  status=0
  (cd "$work/windows" && "$wine" "$windows_build/src/cli/korvane-convert.exe" "$@") \
    >"$work/windows.$name.out" 2>"$work/windows.$name.err" || status=$?
  echo "$status" >"$work/windows.$name.status"
}

# What both builds print, byte for byte: result texts (CR LF lines), JSON lines and a usage
# error, each with its exit status.
windows_same_printed_bytes() {
  local wine="$1" work="$2/printed" build_name name part status=0
  rm -rf "$work"
  for build_name in linux windows; do
    mkdir -p "$work/$build_name"
    cp "$root/examples/flansch.fmc" "$work/$build_name/teil.fmc"
    # A job list's paths are used as written: one row converts (into "./", which Windows
    # reads too), one names no file, one has no folder to put its target in.
    printf '[1]\r\nM\r\nteil.fmc\r\n./teil.dxf\r\n[2]\r\nM\r\nfehlt.fmc\r\n./fehlt.dxf\r\n' \
      >"$work/$build_name/auftrag.krv"
    printf '[3]\r\nM\r\nteil.fmc\r\nanders.dxf\r\n[E]\r\n\r\n' >>"$work/$build_name/auftrag.krv"
  done
  windows_run_both "$work" "$wine" text --list auftrag.krv
  windows_run_both "$work" "$wine" json --list auftrag.krv --format json --overwrite
  windows_run_both "$work" "$wine" usage --target-mode irgendwo teil.fmc
  echo "== korvane-convert.exe prints what the Linux build prints"
  for name in text json usage; do
    for part in out err status; do
      cmp "$work/linux.$name.$part" "$work/windows.$name.$part" || status=1
    done
  done
  grep -q $'^Fehlerstatus: 0\r$' "$work/linux.text.out" || status=1
  cmp "$work/linux/teil.dxf" "$work/windows/teil.dxf" || status=1
  return $status
}

# Windows reads "/" in a path as "\\": targets whose folders are spelled with it, alone or mixed,
# are created and written like any other.
windows_slash_paths() {
  local wine="$1" work="$2/slash" folder status=0
  rm -rf "$work"
  mkdir -p "$work/fmc/tief"
  cp "$root/examples/flansch.fmc" "$work/fmc/tief/teil.fmc"
  folder="$(wine_path "$work")"
  printf '[1]\r\nM\r\n%s\r\n%s\r\n[2]\r\nM\r\n%s\r\n%s\r\n[E]\r\n\r\n' \
    "$folder/fmc/tief/teil.fmc" "$folder\\dxf/tief\\a.dxf" \
    "$folder\\fmc\\tief\\teil.fmc" "$folder/dxf2/tief/b.dxf" >"$work/auftrag.krv"
  echo "== korvane-convert.exe with \"/\" in the folders of sources and targets"
  (cd "$windows_build" && "$wine" src/cli/korvane-convert.exe -q --list \
    "$(wine_path "$work/auftrag.krv")") || status=1
  cmp "$work/dxf/tief/a.dxf" "$2/linux/examples/flansch.dxf" || status=1
  cmp "$work/dxf2/tief/b.dxf" "$2/linux/examples/flansch.dxf" || status=1
  return $status
}

# Seeded random drawings with many arcs: their bulges near a full turn magnify the last bit of
# the extended-precision trigonometry, which must be the same in both builds.
windows_random_drawings() {
  local wine="$1" work="$2/random" count=300 status=0
  rm -rf "$work"
  mkdir -p "$work/fmc" "$work/linux" "$work/windows"
  "$build/bench/make_fmc" --seed 7 --files "$count" --size 20K "$work/fmc" >/dev/null
  "$build/src/cli/korvane-convert" -q --target-mode folder --target-dir "$work/linux" \
    "$work/fmc" || status=1
  (cd "$windows_build" && "$wine" src/cli/korvane-convert.exe -q --target-mode folder \
    --target-dir "$(wine_path "$work/windows")" "$(wine_path "$work/fmc")") || status=1
  echo "== korvane-convert.exe against the Linux build: $count random drawings"
  [ "$(find "$work/linux" -name '*.dxf' | wc -l)" -eq "$count" ] || status=1
  diff -r "$work/linux" "$work/windows" >/dev/null || {
    diff -rq "$work/linux" "$work/windows"
    status=1
  }
  return $status
}

# One check of the install tests: prints the description with its outcome; the rest of the
# arguments is the command that must succeed.
install_check() {
  local what="$1"
  shift
  if "$@"; then
    echo "  ok: $what"
  else
    echo "  FAILED: $what"
    return 1
  fi
}

# The default value of a registry key ("" when it has none or does not exist).
registry_default() {
  "$1" reg query "$2" /ve 2>/dev/null | tr -d '\r' | sed -n 's/^ *(Default) \+REG_SZ \+//p'
}

registry_key_exists() {
  "$1" reg query "$2" >/dev/null 2>&1
}

registry_key_missing() {
  ! registry_key_exists "$@"
}

# True when the uninstall entry KEY has the display name and version.
uninstall_entry_names() {
  local wine="$1" key="$2" name="$3" version="$4"
  "$wine" reg query "$key" /v DisplayName | tr -d '\r' | grep -q "REG_SZ *$name\$" &&
    "$wine" reg query "$key" /v DisplayVersion | tr -d '\r' | grep -q "REG_SZ *$version\$"
}

# True when installing the older package fails and leaves the uninstall entry KEY in place.
downgrade_refused() {
  ! "$1" msiexec /i "$2" /qn && registry_key_exists "$1" "$3"
}

# True when files of the extension name the ProgID and its open verb runs the command.
opens_with() {
  local wine="$1" extension="$2" prog_id="$3" command="$4"
  [ "$(registry_default "$wine" "HKCR\\$extension")" = "$prog_id" ] &&
    [ "$(registry_default "$wine" "HKCR\\$prog_id\\shell\\open\\command")" = "$command" ]
}

# True when the files of each pair (FILE OTHER ...) hold the same bytes.
same_bytes() {
  while [ $# -gt 0 ]; do
    cmp -s "$1" "$2" || return 1
    shift 2
  done
}

# The product code that an installer registers its uninstall entry under.
msi_product_code() {
  msiinfo export "$1" Property | tr -d '\r' | sed -n 's/^ProductCode\t//p'
}

# The Linux path of a folder that Wine's cmd names with a variable (%APPDATA%).
wine_folder() {
  "$1" winepath -u "$("$1" cmd /c echo "%$2%" | tr -d '\r')" 2>/dev/null
}

# Runs a Windows command under Xvfb (the desktop program, or "start FILE" as a double click in
# Explorer does) and ends the program through its "Beenden" menu command once its job grid shows
# ROWS rows ("": as soon as its window is there); fails when it does not end within a minute.
# Usage: run_desktop_program WINE HELPER ROWS COMMAND...
# Where xvfb-run -a starts looking for a free display. Two runs that start at the same number at
# the same moment may both take it (its check and the server's start are not one step), and the
# program of one then loses its display when the other's server ends ("X connection to :99
# broken"); starting each run at a number of its own makes that unlikely.
xvfb_first_server() {
  echo $((100 + BASHPID % 800))
}

run_desktop_program() {
  local wine="$1" helper="$2" rows="$3" wineserver
  shift 3
  wineserver="$(dirname "$(readlink -f "$wine")")/wineserver"
  # A Wine desktop started without a display (by the tests above) would serve no windows: the
  # program starts once every Wine process before it has ended, and Xvfb stops only after the
  # program's own have. Every wait is bounded, so that a program that hangs fails the check
  # instead of holding up the stage.
  timeout 60 "$wineserver" -w || return 1
  xvfb-run -a -n "$(xvfb_first_server)" -s "-screen 0 1280x1024x24" bash -c '
    wine="$1" helper="$2" rows="$3" wineserver="$4"
    shift 4
    timeout 60 "$wine" "$@" &
    program=$!
    "$wine" "$helper" 30 ${rows:+"$rows"} || kill "$program"
    wait "$program" && timeout 60 "$wineserver" -w' _ "$wine" "$helper" "$rows" "$wineserver" "$@"
}

# The installer under Wine: an older version upgraded, the files, the Start-menu entry, the
# uninstall entry and the file types in place, the installed korvane.exe keeping its settings in
# %APPDATA% and its log in %LOCALAPPDATA% and nothing beside itself, a downgrade refused, and
# msiexec /x removing everything it installed.
windows_installer() {
  local wine="$1" work="$2/installer" status=0
  local version msi old_msi code old_code installed start_menu user_menu
  version="$(sed -n 's/^project(Korvane VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
  msi="$windows_build/korvane-$version-x64.msi"
  rm -rf "$work"
  mkdir -p "$work"
  # The same programs as an older version, to upgrade from.
  old_msi="$(KORVANE_WINDOWS_BUILD_DIR="$windows_build" KORVANE_MSI_VERSION=0.9 \
    "$root/scripts/build-msi.sh")"
  mv "$old_msi" "$work/"
  old_msi="$work/$(basename "$old_msi")"
  code="$(msi_product_code "$msi")"
  old_code="$(msi_product_code "$old_msi")"
  local uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
  installed="$WINEPREFIX/drive_c/Program Files/Korvane"
  start_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Korvane.lnk"
  user_menu="$(wine_folder "$wine" APPDATA)/Microsoft/Windows/Start Menu/Programs/Korvane.lnk"
  local expected_files="LICENSE.txt README.txt korvane-convert.exe korvane.exe"

  echo "== the installer under Wine: $(basename "$msi"), upgrading $(basename "$old_msi")"
  # What an earlier run of this stage in the same build folder may have left installed.
  "$wine" msiexec /x "$(wine_path "$msi")" /qn >/dev/null 2>&1 || true
  install_check "version 0.9 installs silently" \
    "$wine" msiexec /i "$(wine_path "$old_msi")" /qn || status=1
  install_check "its uninstall entry is there" \
    registry_key_exists "$wine" "$uninstall\\$old_code" || status=1
  install_check "version $version installs silently over it" \
    "$wine" msiexec /i "$(wine_path "$msi")" /qn || status=1
  install_check "the older version's uninstall entry is gone" \
    registry_key_missing "$wine" "$uninstall\\$old_code" || status=1
  install_check "the uninstall entry names Korvane $version" \
    uninstall_entry_names "$wine" "$uninstall\\$code" Korvane "$version.0" || status=1
  install_check "Program Files\\Korvane holds $expected_files" \
    test "$(ls "$installed" 2>/dev/null | tr '\n' ' ')" = "$expected_files " || status=1
  install_check "the installed programs are the built ones" \
    same_bytes "$installed/korvane-convert.exe" "$windows_build/src/cli/korvane-convert.exe" \
    "$installed/korvane.exe" "$windows_build/src/win32/korvane.exe" || status=1
  install_check "an older version does not replace this one" \
    downgrade_refused "$wine" "$(wine_path "$old_msi")" "$uninstall\\$code" || status=1

  local command='"C:\Program Files\Korvane\korvane.exe" "%1"' type
  # Wine puts it into the user's menu, Windows into the common one.
  install_check "a Start-menu entry" test -f "$start_menu" -o -f "$user_menu" || status=1
  for type in .fmc:Korvane.Drawing .krv:Korvane.JobList; do
    install_check "${type%%:*} files open with korvane.exe" \
      opens_with "$wine" "${type%%:*}" "${type#*:}" "$command" || status=1
  done

  # The program run once as a user: settings and log in the user's folders, nothing beside it.
  local app_data local_app_data helper
  helper="$(wine_path "$windows_build/tests/install/quit_through_menu.exe")"
  app_data="$(wine_folder "$wine" APPDATA)"
  local_app_data="$(wine_folder "$wine" LOCALAPPDATA)"
  rm -rf "$app_data/Korvane" "$local_app_data/Korvane"
  install_check "the installed korvane.exe starts and ends through \"Beenden\"" \
    run_desktop_program "$wine" "$helper" "" 'C:\Program Files\Korvane\korvane.exe' || status=1
  install_check "its settings are in %APPDATA%\\Korvane\\korvane.set" \
    test "$(stat -c %s "$app_data/Korvane/korvane.set" 2>/dev/null)" = 1032 || status=1
  install_check "its run log is in %LOCALAPPDATA%\\Korvane\\korvane.log" \
    grep -qs 'Neustart:' "$local_app_data/Korvane/korvane.log" || status=1
  install_check "nothing was written beside the program" \
    test "$(ls "$installed" 2>/dev/null | tr '\n' ' ')" = "$expected_files " || status=1
  # Opened from Explorer: a drawing becomes one job, a job list its two (the grid shows an empty
  # row below them).
  local files="$work/files"
  mkdir -p "$files"
  cp "$root/examples/flansch.fmc" "$files/teil.fmc"
  printf '[1]\r\nM\r\n%s\r\n%s\r\n[2]\r\nM\r\n%s\r\n%s\r\n[E]\r\n\r\n' \
    "$(wine_path "$files/teil.fmc")" "$(wine_path "$files/teil.dxf")" \
    "$(wine_path "$files/teil.fmc")" "$(wine_path "$files/zwei.dxf")" >"$files/auftrag.krv"
  install_check "a drawing opened like a double click in Explorer is a job in korvane.exe" \
    run_desktop_program "$wine" "$helper" 2 start "$(wine_path "$files/teil.fmc")" || status=1
  install_check "a job list opened so loads its two jobs" \
    run_desktop_program "$wine" "$helper" 3 start "$(wine_path "$files/auftrag.krv")" || status=1

  install_check "msiexec /x removes it silently" \
    "$wine" msiexec /x "$(wine_path "$msi")" /qn || status=1
  install_check "Program Files\\Korvane is gone" test ! -e "$installed" || status=1
  install_check "the uninstall entry is gone" \
    registry_key_missing "$wine" "$uninstall\\$code" || status=1
  install_check "the Start-menu entry is gone" test ! -e "$start_menu" -a ! -e "$user_menu" ||
    status=1
  local key
  for key in .fmc .krv Korvane.Drawing Korvane.JobList; do
    install_check "HKCR\\$key is gone" registry_key_missing "$wine" "HKCR\\$key" || status=1
  done

  # The portable zip: unpacked anywhere, the program keeps both files beside itself.
  local portable="$work/portable" folder="$work/portable/korvane-$version-windows-x64"
  rm -rf "$app_data/Korvane" "$local_app_data/Korvane"
  unzip -q "$windows_build/korvane-$version-windows-x64.zip" -d "$portable"
  echo "== the portable zip under Wine: korvane-$version-windows-x64.zip"
  install_check "it holds korvane.exe, korvane-convert.exe, README.txt and LICENSE.txt" \
    test "$(ls "$folder" | tr '\n' ' ')" = "$expected_files " || status=1
  install_check "its korvane.exe starts and ends through \"Beenden\"" \
    run_desktop_program "$wine" "$helper" "" "$(wine_path "$folder/korvane.exe")" || status=1
  install_check "its settings and run log are beside it" \
    test "$(stat -c %s "$folder/korvane.set" 2>/dev/null)" = 1032 -a -f "$folder/korvane.log" ||
    status=1
  install_check "nothing went to %APPDATA% or %LOCALAPPDATA%" \
    test ! -e "$app_data/Korvane" -a ! -e "$local_app_data/Korvane" || status=1
  return $status
}

# The Win32 front end's windows, created for real and driven by window messages: Wine draws
# them on a virtual X display, with a Wine configuration of its own, since a Wine server that
# the programs beside it started has no display to draw on. With no window manager on that
# display, Wine would wait two seconds for one at every window that hides, so its windows are
# unmanaged; the setting takes effect in a Wine desktop started afterwards, and the one that reg
# starts has no display either, so the server is let end first.
windows_gui_tests() {
  local wine="$1" wineserver
  wineserver="$(dirname "$(readlink -f "$wine")")/wineserver"
  export WINEPREFIX="$windows_build/wine-prefix-gui"
  "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
  "$wineserver" -w
  # Its desktop scenario leaves its files where windows_same_desktop_files compares them.
  rm -rf "$windows_build/scenario"
  mkdir -p "$windows_build/scenario/windows"
  KORVANE_SCENARIO_DIR="$(wine_path "$windows_build/scenario/windows")" \
    xvfb-run -a -n "$(xvfb_first_server)" -s "-screen 0 1280x1024x24" "$wine" \
    "$windows_build/tests/win32/win32_tests.exe" \
    --gtest_brief=1
}

# The same user actions through the Win32 program's windows (win32_tests' DesktopScenario, run
# beforehand with KORVANE_SCENARIO_DIR set to $1/scenario/windows) and through the presenter on
# Linux: the settings record, the job list and the run log byte for byte, apart from what differs
# by nature between the systems: the run's dates and times, the folder's spelling and "\" for
# "/" in the paths below it, and the program's ".exe".
windows_same_desktop_files() {
  local work="$1/scenario" name status=0
  rm -rf "$work/linux"
  mkdir -p "$work/linux"
  "$build/tests/scenario/desktop_scenario_driver" "$work/linux" || status=1
  echo "== korvane.exe's files against the Linux program's for the same actions"
  cmp "$work/linux/korvane.set" "$work/windows/korvane.set" || status=1
  for name in korvane.log auftrag.krv; do
    desktop_file_normalised "$work/linux/$name" "$work/linux" >"$work/linux.$name"
    desktop_file_normalised "$work/windows/$name" "$(wine_path "$work/windows")" >"$work/windows.$name"
    diff "$work/linux.$name" "$work/windows.$name" || status=1
  done
  return $status
}

# A desktop file with the folder's spelling ($2) made "<W>", "/" between the names below it, and
# each date-time text at a line's start made "<DATE>".
desktop_file_normalised() {
  FOLDER="$2" perl -pe '
    s/\Q$ENV{FOLDER}\E((?:[\\\/][^\r\n]*)?)/my $p = $1; $p =~ tr{\\}{\/}; "<W>$p"/ge;
    s{<W>/korvane\.exe}{<W>/korvane}g;
    s/^\d[\d.\/-]*(?: \d{1,2}:\d{2}(?::\d{2})?(?: ?[AP]M)?)?(?= Neustart:|  #|\r$)/<DATE>/;
  ' "$1"
}

stage_windows() {
  # The converter as shipped (-O3); the tests' own sources, run once, at -O1.
  KORVANE_WINDOWS_BUILD_DIR="$windows_build" KORVANE_WINDOWS_TESTS=1 \
    "$root/scripts/build-windows.sh" -DKORVANE_WERROR=ON -DKORVANE_TEST_COMPILE_OPTIONS=-O1
  local wine
  wine="$(command -v wine64 || echo /usr/lib/wine/wine64)"
  # A throwaway Wine configuration inside the build folder; Wine's own chatter off; no menu
  # entries or file types of what Wine installs copied into the Linux user's desktop.
  export WINEPREFIX="$windows_build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
  local status=0 name program entry filter all_tests
  # The test programs run side by side as far as the stage's share of the cores goes, beside the
  # comparisons below; Wine sets its prefix up at the first listing, before any of them starts.
  local names=(platform conversion persistence jobs desktop drawing cli)
  for name in "${names[@]}"; do
    program="$windows_build/tests/${name}_tests.exe"
    [ "$name" = cli ] && program="$windows_build/tests/cli/cli_tests.exe"
    all_tests="$windows_build/wine-$name-tests.txt"
    "$wine" "$program" --gtest_list_tests | tr -d '\r' |
      awk '/^[^ ]/ { suite = $1; next } { print suite $1 }' >"$all_tests"
    filter=""
    for entry in "${wine_excluded_tests[@]}"; do
      [ "${entry%%:*}" = "$name" ] || continue
      # The names are globs as --gtest_filter takes them.
      if ! grep -q "^$(sed 's/[.]/\\./g; s/[*]/.*/g' <<<"${entry#*:}")\$" "$all_tests"; then
        echo "the Wine exclusion $entry names no test" >&2
        status=1
      fi
      filter="$filter:${entry#*:}"
    done
    in_lane "$share" "$windows_build/wine-$name.log" \
      "$wine" "$program" --gtest_brief=1 --gtest_filter="-${filter#:}"
  done
  in_lane "$share" "$windows_build/wine-win32.log" windows_gui_tests "$wine"

  # The same sources through the Linux build and the .exe: the DXF files must be identical.
  if [ ! -x "$build/src/cli/korvane-convert" ]; then
    echo "no $build/src/cli/korvane-convert: build Korvane for Linux first (scripts/build.sh)" >&2
    return 1
  fi
  local e2e="$windows_build/e2e" set
  rm -rf "$e2e"
  for set in examples tests/fixtures/dxf; do
    mkdir -p "$e2e/linux/$set" "$e2e/windows/$set"
    "$build/src/cli/korvane-convert" -q --target-mode folder --target-dir "$e2e/linux/$set" \
      "$root/$set" || status=1
    (cd "$windows_build" && "$wine" src/cli/korvane-convert.exe -q --target-mode folder \
      --target-dir "$(wine_path "$e2e/windows/$set")" "$(wine_path "$root/$set")") || status=1
  done
  local count
  count="$(find "$e2e/linux" -name '*.dxf' | wc -l)"
  echo "== korvane-convert.exe against the Linux build: $count DXF files"
  [ "$count" -gt 0 ] || status=1
  diff -r "$e2e/linux" "$e2e/windows" || status=1

  # A job list as Windows installations write it, its paths in code page 1252 ("Größe" with the
  # bytes F6 DF): the .exe finds the source, writes the target under that name and saves the list
  # back with only the row's status changed.
  local ansi="$e2e/ansi" folder
  mkdir -p "$ansi/Größe"
  cp "$root/examples/flansch.fmc" "$ansi/Größe/teil.fmc"
  folder="$(wine_path "$ansi")\\Gr"$'\xf6\xdf'"e"
  printf '[1]\r\nM\r\n%s\\teil.fmc\r\n%s\\teil.dxf\r\n[E]\r\n\r\n' "$folder" "$folder" >"$ansi/auftrag.krv"
  printf '[1]\r\nA\r\n%s\\teil.fmc\r\n%s\\teil.dxf\r\n[E]\r\n\r\n' "$folder" "$folder" >"$ansi/expected.krv"
  echo "== korvane-convert.exe over a job list with code page 1252 paths"
  (cd "$windows_build" && "$wine" src/cli/korvane-convert.exe -q --update-list \
    --list "$(wine_path "$ansi/auftrag.krv")") || status=1
  cmp "$ansi/Größe/teil.dxf" "$e2e/linux/examples/flansch.dxf" || status=1
  cmp "$ansi/auftrag.krv" "$ansi/expected.krv" || status=1

  windows_same_printed_bytes "$wine" "$e2e" || status=1
  windows_slash_paths "$wine" "$e2e" || status=1
  windows_random_drawings "$wine" "$e2e" || status=1

  lanes_done || status=1
  for name in "${names[@]}" win32; do
    echo "== Wine: ${name}_tests"
    cat "$windows_build/wine-$name.log"
  done
  windows_same_desktop_files "$windows_build" || status=1
  # After the test programs: the installed program's settings and log must be its own.
  windows_installer "$wine" "$e2e" || status=1
  return $status
}

# Runs one stage in a subshell outside any condition, so that its first failing step ends it;
# on the way out the subshell leaves its processor times (its own and its children's, user and
# system, as `times` prints them; a new process starts counting at zero) in FILE.
run_stage() {
  local stage="$1" cpu_file="$2"
  (
    trap 'times >"$cpu_file"' EXIT
    set -e
    # The fuzz targets run for a fixed time, every other stage does a fixed amount of work: the
    # others make way, so that fuzzing gets whole cores however busy the machine is.
    [ "$stage" = fuzz ] || renice -n 5 -p "$BASHPID" >/dev/null
    "stage_$stage"
  )
}

# The sum of the times that `times` wrote into FILE, in whole seconds.
processor_seconds() {
  awk '{ for (i = 1; i <= 2; ++i) { split($i, part, "m"); sub("s", "", part[2]); total += part[1] * 60 + part[2] } }
    END { printf "%d", total }' "$1"
}

# The longest in wall time first, so that the lanes end close together: on few cores fuzzing
# takes its four minutes on one core, and started late it would end the run alone.
all_stages=(sanitizers fuzz windows tsan valgrind package huge slurm format)
[ $# -gt 0 ] || set -- "${all_stages[@]}"
stages=()
for stage in "$@"; do
  [[ " ${stages[*]} " == *" $stage "* ]] || stages+=("$stage")
done
# The stages share no build folder and no file, so they run side by side: most of them are one
# process at a time (fuzzing, valgrind, Wine, the huge inputs), which alone would leave a core
# idle. Each one's output is kept in a log and shown whole when it ends.
[ ${#stages[@]} -gt 1 ] || parallel=1
[ "$parallel" -le ${#stages[@]} ] || parallel=${#stages[@]}
share=$(((cores + parallel - 1) / parallel))
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$((2 * share > 2 ? 2 * share : 2))}"
echo "======== $cores cores: $parallel stages at a time, $CMAKE_BUILD_PARALLEL_LEVEL compile jobs each"
# Missing packages are installed here, before the stages start: two package installations side
# by side would fight over apt's lock.
if [ "$parallel" -gt 1 ]; then
  "$root/scripts/ensure-packages.sh"
  "$root/scripts/ensure-packages.sh" windows
fi
logs="$(mktemp -d)"
trap 'rm -rf -- "$logs"' EXIT
declare -A stage_of started result wall cpu
next=0 running=0 failed=0
while [ $next -lt ${#stages[@]} ] || [ $running -gt 0 ]; do
  if [ $next -lt ${#stages[@]} ] && [ $running -lt "$parallel" ]; then
    stage="${stages[next]}"
    next=$((next + 1))
    echo "======== $stage: started"
    if [ "$parallel" -gt 1 ]; then
      run_stage "$stage" "$logs/$stage.cpu" >"$logs/$stage.log" 2>&1 &
    else
      run_stage "$stage" "$logs/$stage.cpu" &
    fi
    stage_of[$!]="$stage"
    started[$stage]=$SECONDS
    running=$((running + 1))
    continue
  fi
  set +e
  wait -n -p done_pid
  status=$?
  set -e
  stage="${stage_of[$done_pid]}"
  running=$((running - 1))
  if [ $status -eq 0 ]; then result[$stage]=passed; else result[$stage]=FAILED; failed=1; fi
  wall[$stage]=$((SECONDS - started[$stage]))
  cpu[$stage]="$(processor_seconds "$logs/$stage.cpu" 2>/dev/null || echo 0)"
  if [ "$parallel" -gt 1 ]; then
    echo
    echo "======== $stage"
    cat "$logs/$stage.log"
  fi
  echo "======== $stage: ${result[$stage]}, ${wall[$stage]} s wall, ${cpu[$stage]} s processor"
done
echo
for stage in "${stages[@]}"; do
  printf '%-11s %-7s %5d s wall %6d s processor\n' "$stage" "${result[$stage]}" "${wall[$stage]}" \
    "${cpu[$stage]}"
done
exit $failed
