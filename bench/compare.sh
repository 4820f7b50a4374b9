#!/usr/bin/env bash
# Times korvane-convert against the least work of any two-pass converter (bench/io_floor: the
# same file read twice, its line ends found, as many bytes written as korvane's document has),
# against an ezdxf script that writes the same entities, against itself on the large file with
# -j 1 and every core, on files of several sizes with -j 1 and the default -j (every core it
# may use), and on many small files with -j 1 and -j 2; prints throughput, ratios, the -j
# speed-ups, peak memory and a linearity check, each from the median of its runs.
#
#   bench/compare.sh [BUILD_DIR] [WORK_DIR]
#
# BUILD_DIR holds src/cli/korvane-convert, bench/make_fmc and bench/io_floor (default: build). WORK_DIR is
# where the inputs and outputs go; it must lie below /tmp and is created if missing (default:
# a fresh folder made by mktemp). Settings through the environment:
#   SIZE_MB=200         the large input; a tenth of it is the linearity partner
#   SMALL_FILES=2000    number of small parts, SMALL_SIZE=8K their typical size
#   RUNS=5              hyperfine runs per command (the ezdxf script runs once)
#   EZDXF_MB=$SIZE_MB   input size for the ezdxf comparison (korvane is timed on it too)
#   CORES_SIZES="10K 100K 600K 2M 6M 20M 64M 200M 1G"  sizes timed with -j 1 against the default -j
#   CORES_RUNS=15       pairs per size there
#   GUI_BATCH_DRIVER=   path of gui_batch_driver, to time the desktop program's batch as well
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
convert="$build/src/cli/korvane-convert"
make_fmc="$build/bench/make_fmc"
io_floor="$build/bench/io_floor"
python=/usr/bin/python3  # the system interpreter: Debian's python3-ezdxf lives there
size_mb=${SIZE_MB:-200}
small_files=${SMALL_FILES:-2000}
small_size=${SMALL_SIZE:-8K}
runs=${RUNS:-5}
ezdxf_mb=${EZDXF_MB:-$size_mb}
cores_sizes=${CORES_SIZES:-10K 100K 600K 2M 6M 20M 64M 200M 1G}
cores_runs=${CORES_RUNS:-15}

for tool in "$convert" "$make_fmc" "$io_floor"; do
  [[ -x $tool ]] || { echo "compare.sh: $tool is missing; build it first" >&2; exit 2; }
done
for tool in hyperfine /usr/bin/time "$python"; do
  command -v "$tool" >/dev/null || { echo "compare.sh: $tool is not installed" >&2; exit 2; }
done

# Everything this script writes or removes stays inside one folder below /tmp.
if [[ $# -ge 2 ]]; then
  mkdir -p -- "$2"
  work=$(cd "$2" && pwd -P)
else
  work=$(mktemp -d /tmp/korvane-bench.XXXXXX)
fi
case $work in
  /tmp/?*) ;;
  *) echo "compare.sh: the work folder must lie below /tmp: $work" >&2; exit 2 ;;
esac
echo "work folder: $work"
# Results of an earlier run in the same folder must not stand in for this one's.
rm -f -- "$work"/*.json "$work"/*_pairs.txt "$work/desktop_batch.txt"
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"

large="$work/large_${size_mb}mb.fmc"
tenth_mb=$(( size_mb / 10 ))
tenth="$work/large_${tenth_mb}mb.fmc"
ezdxf_input="$work/large_${ezdxf_mb}mb.fmc"
small="$work/small"
small_out="$work/small_out"

make_input() {  # size_mb path
  [[ -s $2 ]] || "$make_fmc" --seed 1 --size "${1}M" "$2"
}
make_input "$size_mb" "$large"
make_input "$tenth_mb" "$tenth"
make_input "$ezdxf_mb" "$ezdxf_input"
if [[ ! -d $small ]]; then
  "$make_fmc" --seed 2 --files "$small_files" --size "$small_size" "$small"
fi
mkdir -p "$small_out"

json() { echo "$work/$1.json"; }
# Before every timed run: no output left from the last run (so that no run pays for truncating
# a large file) and no dirty pages waiting for the disk (so that no run pays for the last one's
# write-back). Both paths lie in the checked work folder.
fresh="rm -f '$work'/*.out '$work'/*.dxf; rm -rf '$small_out'; mkdir -p '$small_out'; sync"
convert_cmd() { echo "'$convert' '$1' -o '$2' --overwrite -q --no-progress"; }

# Ratios between two commands come from pairs: each run of the second command right after a
# run of the first. On a virtual machine whose speed drifts with its host by up to 30 % within
# a minute, two series taken one after the other compare the moments, not the programs.
# The processor seconds of this shell's finished children between two snapshots of `times`
# (taken in this shell itself: a command substitution's subshell has its own children).
cpu_between() {  # BEFORE_FILE AFTER_FILE
  awk 'function seconds(a, b, p) { split(a, p, "m"); t = p[1] * 60 + p[2];
                                     split(b, p, "m"); return t + p[1] * 60 + p[2] }
       FNR == 2 { s[++n] = seconds($1, $2) }
       END { printf "%.3f", s[2] - s[1] }' "$1" "$2"
}
# paired_runs FILE CMD_A CMD_B: FILE gets one line "seconds_a seconds_b cpu_a cpu_b" per pair
# (wall, then processor time: user + system of all threads; the first pair only warms up). The
# commands run from this shell, so no shell start is timed with them.
paired_runs() {
  : >"$1"
  local run start end a_seconds b_seconds a_cpu b_cpu
  for ((run = 0; run <= runs; ++run)); do
    bash -c "$fresh"
    times >"$work/times_before.txt"
    start=$EPOCHREALTIME
    eval "$2"
    end=$EPOCHREALTIME
    times >"$work/times_after.txt"
    a_seconds=$(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.4f", b - a}')
    a_cpu=$(cpu_between "$work/times_before.txt" "$work/times_after.txt")
    bash -c "$fresh"
    times >"$work/times_before.txt"
    start=$EPOCHREALTIME
    eval "$3"
    end=$EPOCHREALTIME
    times >"$work/times_after.txt"
    b_seconds=$(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.4f", b - a}')
    b_cpu=$(cpu_between "$work/times_before.txt" "$work/times_after.txt")
    echo "  $a_seconds s, $b_seconds s (processor $a_cpu s, $b_cpu s)"
    ((run == 0)) || echo "$a_seconds $b_seconds $a_cpu $b_cpu" >>"$1"
  done
}

echo; echo "== one large file: io_floor vs korvane-convert"
# io_floor writes as many bytes as korvane's document of the same file has.
bash -c "$fresh"
eval "$(convert_cmd "$large" "$work/large.dxf")"
floor_cmd="'$io_floor' '$large' '$work/floor.out' $(stat -c %s "$work/large.dxf") >/dev/null"
hyperfine --prepare "$fresh" --warmup 1 --runs "$runs" --export-json "$(json large)" \
  -n io_floor "$floor_cmd" \
  -n korvane "$(convert_cmd "$large" "$work/large.dxf")"
echo "io_floor and korvane-convert, in pairs"
paired_runs "$work/floor_pairs.txt" "$floor_cmd" "$(convert_cmd "$large" "$work/large.dxf")"

echo; echo "== one large file: -j 1 vs -j $(nproc) (its passes in chunks on every core), in pairs"
paired_runs "$work/cores_pairs.txt" "$(convert_cmd "$large" "$work/large.dxf") -j 1" \
  "$(convert_cmd "$large" "$work/large.dxf") -j $(nproc)"

echo; echo "== every size: -j 1 vs the default -j ($(nproc) cores), in pairs"
# The default must never be slower: a source goes in chunks on several cores only from the size
# on where that pays. Both must give the same document.
for size in $cores_sizes; do
  input="$work/size_$size.fmc"
  [[ -s $input ]] || "$make_fmc" --seed 1 --size "$size" "$input"
  echo "$size"
  runs=$cores_runs paired_runs "$work/size_${size}_pairs.txt" \
    "$(convert_cmd "$input" "$work/size.dxf") -j 1" "$(convert_cmd "$input" "$work/size.dxf")"
  eval "$(convert_cmd "$input" "$work/size_j1.out") -j 1"
  eval "$(convert_cmd "$input" "$work/size_default.out")"
  cmp -- "$work/size_j1.out" "$work/size_default.out" ||
    { echo "compare.sh: -j 1 and the default -j differ on $size" >&2; exit 1; }
done

echo; echo "== linearity: ${tenth_mb} MB vs ${size_mb} MB, in pairs"
paired_runs "$work/linear_pairs.txt" "$(convert_cmd "$tenth" "$work/tenth.dxf")" \
  "$(convert_cmd "$large" "$work/large.dxf")"

echo; echo "== ezdxf script vs korvane-convert on ${ezdxf_mb} MB"
hyperfine --prepare "$fresh" --runs 1 --export-json "$(json ezdxf)" \
  -n ezdxf "'$python' '$here/ezdxf_convert.py' '$ezdxf_input' '$work/ezdxf.dxf'"
hyperfine --prepare "$fresh" --warmup 1 --runs "$runs" --export-json "$(json ezdxf_korvane)" \
  -n korvane "$(convert_cmd "$ezdxf_input" "$work/ezdxf_korvane.dxf")"

echo; echo "== ${small_files} small files: -j 1 vs -j 2"
batch_cmd() {
  echo "'$convert' -j $1 -q --no-progress --target-mode folder --target-dir '$small_out' '$small'"
}
echo "-j 1 and -j 2, in pairs"
paired_runs "$work/jobs_pairs.txt" "$(batch_cmd 1)" "$(batch_cmd 2)"
if [[ -n ${GUI_BATCH_DRIVER:-} ]]; then
  hyperfine --prepare "$fresh" --warmup 1 --runs "$runs" --export-json "$(json small)" \
    -n desktop "QT_QPA_PLATFORM=offscreen '$GUI_BATCH_DRIVER' '$small'"
fi
# The whole desktop process above also starts Qt, fills the table with 2,000 rows and removes
# its targets at exit; the batch run alone (Start to the last row) is what the driver reports.
# Each of its runs is paired with a -j 1 run right before it, as above.
if [[ -n ${GUI_BATCH_DRIVER:-} ]]; then
  : >"$work/desktop_batch.txt"
  for ((run = 0; run <= runs; ++run)); do  # the first pair warms up
    bash -c "$fresh"
    start=$EPOCHREALTIME
    eval "$(batch_cmd 1)"
    j1_seconds=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN {printf "%.4f", b - a}')
    bash -c "$fresh"
    line=$(QT_QPA_PLATFORM=offscreen "$GUI_BATCH_DRIVER" "$small" 2>/dev/null)
    echo "-j 1: $j1_seconds s, desktop batch run: $line"
    ((run == 0)) || echo "$j1_seconds $(awk '{print $6}' <<<"$line")" >>"$work/desktop_batch.txt"
  done
fi

echo; echo "== peak memory (/usr/bin/time -v)"
peak_kb() {  # command...
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}'
}
sync
korvane_kb=$(peak_kb "$convert" "$large" -o "$work/large.dxf" --overwrite -q --no-progress)
ezdxf_kb=$(peak_kb "$python" "$here/ezdxf_convert.py" "$ezdxf_input" "$work/ezdxf.dxf")

"$python" - "$work" "$large" "$ezdxf_input" "$korvane_kb" "$ezdxf_kb" "$size_mb" "$tenth_mb" \
  "$cores_sizes" <<'EOF'
import json, os, statistics, sys

work, large, ezdxf_input, korvane_kb, ezdxf_kb, size_mb, tenth_mb, cores_sizes = sys.argv[1:]
# Medians: on a virtual machine a few runs slowed by the host would pull a mean along.
def medians(name):
    data = json.load(open(os.path.join(work, name + ".json")))
    return {r["command"]: r["median"] for r in data["results"]}

def pairs(name):
    return [tuple(map(float, line.split()))
            for line in open(os.path.join(work, name)) if line.strip()]

# The ratio of the two medians, and the median of the pairs' own ratios.
def paired_ratios(name):
    p = pairs(name)
    a = statistics.median(x[0] for x in p)
    b = statistics.median(x[1] for x in p)
    return a, b, b / a, statistics.median(x[1] / x[0] for x in p)

large_mb = os.path.getsize(large) / 1e6
dxf_mb = os.path.getsize(os.path.join(work, "large.dxf")) / 1e6
t = medians("large")
ez = medians("ezdxf")["ezdxf"]
ezk = medians("ezdxf_korvane")["korvane"]
tenth_s, large_s, linear, linear_paired = paired_ratios("linear_pairs.txt")
j1, j2, slowdown, slowdown_paired = paired_ratios("jobs_pairs.txt")
floor_s, korvane_s, over_floor, over_floor_paired = paired_ratios("floor_pairs.txt")
one_core_s, all_cores_s, cores_ratio, cores_ratio_paired = paired_ratios("cores_pairs.txt")
limit_mb = 64

rows = [
    ("input", f"{large_mb:.0f} MB FMC -> {dxf_mb:.0f} MB DXF", ""),
    ("io_floor (a)", f"{t['io_floor']:.3f} s", f"{large_mb / t['io_floor']:.0f} MB/s"),
    ("korvane-convert (b)", f"{t['korvane']:.3f} s", f"{large_mb / t['korvane']:.0f} MB/s (target >= 200)"),
    ("b / a, in pairs", f"{over_floor:.2f}",
     f"{floor_s:.3f} s and {korvane_s:.3f} s in pairs; median of the pairs' ratios "
     f"{over_floor_paired:.2f} (target <= 2.5)"),
    ("large file -j 1 / -j cores", f"{1 / cores_ratio:.2f}",
     f"{one_core_s:.3f} s and {all_cores_s:.3f} s in pairs; median of the pairs' speed-ups "
     f"{1 / cores_ratio_paired:.2f}"),
    ("ezdxf script (c)", f"{ez:.2f} s", f"korvane on the same input: {ezk:.3f} s"),
    ("c / b", f"{ez / ezk:.1f}", "target >= 30"),
    (f"time {size_mb} MB / {tenth_mb} MB", f"{linear:.2f}",
     f"{tenth_s:.3f} s and {large_s:.3f} s in pairs; median of the pairs' ratios "
     f"{linear_paired:.2f} (target 10 +- 15 %: 8.5 to 11.5)"),
    ("peak memory korvane", f"{int(korvane_kb) / 1024:.0f} MiB", f"limit {limit_mb} MiB"),
    ("peak memory ezdxf", f"{int(ezdxf_kb) / 1024:.0f} MiB", ""),
    ("small files -j 1", f"{j1:.3f} s", ""),
    ("small files -j 2", f"{j2:.3f} s",
     f"speed-up {1 / slowdown:.2f}; median of the pairs' speed-ups {1 / slowdown_paired:.2f} "
     "(target >= 1.8)"),
]
# The default -j against -j 1 per size, wall and processor time (target: wall <= 1 within
# the noise).
for size in cores_sizes.split():
    p = pairs(f"size_{size}_pairs.txt")
    j1_s, default_s = (statistics.median(x[i] for x in p) for i in (0, 1))
    j1_cpu, default_cpu = (statistics.median(x[i] for x in p) for i in (2, 3))
    rows.append((f"{size}: default -j / -j 1", f"{default_s / j1_s:.2f}",
                 f"{j1_s * 1000:.1f} ms and {default_s * 1000:.1f} ms in pairs; processor "
                 f"{j1_cpu * 1000:.0f} ms and {default_cpu * 1000:.0f} ms (target <= 1)"))
if os.path.exists(os.path.join(work, "small.json")):
    rows.append(("desktop program, whole process", f"{medians('small')['desktop']:.3f} s",
                 "Qt start, 2,000 rows added, batch run, targets removed at exit"))
    j1_beside, batch, ratio, ratio_paired = paired_ratios("desktop_batch.txt")
    rows.append(("desktop batch run (median)", f"{batch:.3f} s",
                 f"{ratio:.2f} x -j 1 run beside it (median {j1_beside:.3f} s); "
                 f"median of the pairs' ratios {ratio_paired:.2f} (target <= 1.15)"))
print()
width = max(len(r[0]) for r in rows)
for name, value, note in rows:
    print(f"{name:<{width}}  {value:<24}  {note}")
EOF
