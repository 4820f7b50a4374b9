#!/usr/bin/python3
"""Measures korvane-convert --watch as a hot-folder service runs it.

  bench/watch_bench.py [--build DIR] [--tools DIR] latency|throughput|memory|all

latency     a completed 100 KB drawing (renamed into the folder, or written there and closed)
            until its DXF is there under its name; the target is the settle time + 50 ms
throughput  FILES drawings moved into the watched folder at once, against a batch run of the
            same files with the same -j (each pair interleaved, RUNS pairs); target: the watch
            converts at 90 % of the batch's rate or better, and every target is byte for byte
            the batch's
memory      a watcher over FOLDERS folders with FILES_PER_FOLDER drawings each (by default
            100,000 and 1,000,000): the time until it is ready, its resident memory after the
            catch-up, which converts them all, and after each of ROUNDS rounds of ROUND_FILES
            further arrivals; it must not grow with the files converted

--build holds the korvane-convert measured (default build-release, as scripts/package.sh builds
it); --tools holds bench/make_fmc (default build). Everything is made in one folder below /tmp,
removed at the end. The watcher is started as systemd starts the service, with a notify socket
of this script's own: READY=1 says that it watches, STATUS= how many files it converted.
Settings through the environment: SETTLE=2, JOBS=nproc, LATENCY_RUNS=10, FILES=10000,
FILE_SIZE=8K, RUNS=3, FOLDERS=100000, FILES_PER_FOLDER=10, ROUNDS=3, ROUND_FILES=10000.
"""

import argparse
import filecmp
import os
import re
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

SETTLE = float(os.environ.get("SETTLE", "2"))
JOBS = int(os.environ.get("JOBS", str(os.cpu_count())))
LATENCY_RUNS = int(os.environ.get("LATENCY_RUNS", "10"))
FILES = int(os.environ.get("FILES", "10000"))
FILE_SIZE = os.environ.get("FILE_SIZE", "8K")
RUNS = int(os.environ.get("RUNS", "3"))
FOLDERS = int(os.environ.get("FOLDERS", "100000"))
FILES_PER_FOLDER = int(os.environ.get("FILES_PER_FOLDER", "10"))
ROUNDS = int(os.environ.get("ROUNDS", "3"))
ROUND_FILES = int(os.environ.get("ROUND_FILES", "10000"))

# A line and a point: the smallest drawing that converts.
SMALL_DRAWING = b"[NCAD400]\r\nSPX=0\r\nSPY=0\r\nEPX=10\r\nEPY=0\r\n[NCAD404]\r\nX=5\r\nY=7\r\n"


class Watcher:
    """korvane-convert --watch with a notify socket, as systemd's Type=notify starts it."""

    def __init__(self, convert, work, args):
        self.socket_path = os.path.join(work, "notify.sock")
        if os.path.exists(self.socket_path):
            os.unlink(self.socket_path)
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
        self.socket.bind(self.socket_path)
        env = dict(os.environ, NOTIFY_SOCKET=self.socket_path)
        self.err = open(os.path.join(work, "watch.err"), "ab")
        self.started = time.monotonic()
        self.process = subprocess.Popen([convert, "--watch", *args], env=env,
                                        stdout=subprocess.DEVNULL, stderr=self.err)
        self.converted = 0
        self.failed = 0
        self.ready_after = None
        # systemd reads its socket at once; a sender whose messages are not read would block.
        self.reading = True
        self.reader = threading.Thread(target=self._read)
        self.reader.start()

    def _read(self):
        self.socket.settimeout(0.05)
        while self.reading:
            try:
                message = self.socket.recv(4096).decode()
            except socket.timeout:
                continue
            if "READY=1" in message and self.ready_after is None:
                self.ready_after = time.monotonic() - self.started
            counts = re.search(r"(\d+) converted, (\d+) failed", message)
            if counts:
                self.converted, self.failed = int(counts[1]), int(counts[2])

    def wait(self, done, limit=3600):
        deadline = time.monotonic() + limit
        while not done():
            if time.monotonic() > deadline or self.process.poll() is not None:
                self.process.kill()
                self.reading = False
                sys.exit(f"watch_bench: the watcher did not get there (exit {self.process.poll()})")
            time.sleep(0.001)

    def wait_ready(self):
        self.wait(lambda: self.ready_after is not None)

    def wait_converted(self, count):
        self.wait(lambda: self.converted + self.failed >= count)
        return time.monotonic()

    def rss_kib(self, field="VmRSS"):
        with open(f"/proc/{self.process.pid}/status") as status:
            for line in status:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
        return 0

    def stop(self):
        self.process.terminate()
        code = self.process.wait(60)
        self.reading = False
        self.reader.join()
        self.socket.close()
        self.err.close()
        if code != 0:
            sys.exit(f"watch_bench: the watcher ended with {code}")


def make_fmc(tools, args):
    subprocess.run([os.path.join(tools, "bench", "make_fmc"), *args], check=True,
                   stdout=subprocess.DEVNULL)


def median_ms(values):
    return f"{statistics.median(values) * 1000:.1f} ms"


def latency(convert, tools, work):
    hot, stage = os.path.join(work, "hot"), os.path.join(work, "stage")
    os.makedirs(hot)
    os.makedirs(stage)
    drawing = os.path.join(stage, "drawing.fmc")
    make_fmc(tools, ["--seed", "7", "--size", "100K", drawing])
    with open(drawing, "rb") as source:
        content = source.read()
    reference = os.path.join(stage, "drawing.dxf")
    subprocess.run([convert, "-q", drawing, "-o", reference], check=True)

    watcher = Watcher(convert, work, ["--settle", str(SETTLE), "-j", str(JOBS), "-q", hot])
    watcher.wait_ready()
    results = {"renamed in": [], "written in place": []}
    for run in range(LATENCY_RUNS):
        for way, seconds in results.items():
            name = os.path.join(hot, f"part_{run:03d}_{way[0]}")
            if way == "renamed in":
                staged = os.path.join(stage, "next.fmc")
                with open(staged, "wb") as out:
                    out.write(content)
                completed = time.monotonic()
                os.rename(staged, name + ".fmc")
            else:
                with open(name + ".fmc", "wb") as out:
                    out.write(content)
                completed = time.monotonic()
            while not os.path.exists(name + ".dxf"):
                time.sleep(0.0005)
            seconds.append(time.monotonic() - completed)
            if not filecmp.cmp(name + ".dxf", reference, shallow=False):
                sys.exit(f"watch_bench: {name}.dxf differs from the batch run's")
            time.sleep(0.2)
    watcher.stop()
    limit = SETTLE + 0.05
    print(f"latency, {len(content)} bytes, --settle {SETTLE}, {LATENCY_RUNS} runs each:")
    for way, seconds in results.items():
        print(f"  {way}: median {median_ms(seconds)}, min {min(seconds) * 1000:.1f} ms, "
              f"max {max(seconds) * 1000:.1f} ms; beyond the settle time: median "
              f"{(statistics.median(seconds) - SETTLE) * 1000:.1f} ms, max "
              f"{(max(seconds) - SETTLE) * 1000:.1f} ms; target {limit * 1000:.0f} ms: "
              f"{'met' if max(seconds) <= limit else 'MISSED'}")


def throughput(convert, tools, work):
    parts, hot = os.path.join(work, "parts"), os.path.join(work, "hot")
    os.makedirs(hot)
    make_fmc(tools, ["--seed", "3", "--files", str(FILES), "--size", FILE_SIZE, parts])
    names = sorted(os.listdir(parts))
    batch_seconds, watch_seconds, move_seconds = [], [], []
    for run in range(RUNS):
        batch_out = os.path.join(work, "batch_out")
        shutil.rmtree(batch_out, ignore_errors=True)
        started = time.monotonic()
        subprocess.run([convert, "-q", "-j", str(JOBS), "--target-mode", "folder",
                        "--target-dir", batch_out, parts], check=True)
        batch_seconds.append(time.monotonic() - started)

        watch_out = os.path.join(work, "watch_out")
        shutil.rmtree(watch_out, ignore_errors=True)
        watcher = Watcher(convert, work, ["--settle", str(SETTLE), "-j", str(JOBS), "-q",
                                          "--target-mode", "folder", "--target-dir", watch_out,
                                          hot])
        watcher.wait_ready()
        first = time.monotonic()
        for name in names:
            os.rename(os.path.join(parts, name), os.path.join(hot, name))
        moved = time.monotonic()
        done = watcher.wait_converted(len(names))
        watcher.stop()
        # The settle time is a wait chosen by the user, not conversion time.
        watch_seconds.append(done - first - SETTLE)
        move_seconds.append(moved - first)
        for name in names:
            os.rename(os.path.join(hot, name), os.path.join(parts, name))
        if watcher.failed:
            sys.exit(f"watch_bench: {watcher.failed} jobs of the watch failed")
        targets = sorted(os.listdir(watch_out))
        if targets != sorted(os.listdir(batch_out)):
            sys.exit("watch_bench: the watch made other targets than the batch run")
        _, differ, errors = filecmp.cmpfiles(watch_out, batch_out, targets, shallow=False)
        if differ or errors:
            sys.exit(f"watch_bench: {len(differ) + len(errors)} targets differ from the batch's")
    batch, watch = statistics.median(batch_seconds), statistics.median(watch_seconds)
    ratios = [b / w for b, w in zip(batch_seconds, watch_seconds)]
    print(f"throughput, {len(names)} files of about {FILE_SIZE}, -j {JOBS}, --settle {SETTLE}, "
          f"{RUNS} pairs:")
    print(f"  batch run: median {batch:.3f} s ({len(names) / batch:.0f} files/s); runs "
          + ", ".join(f"{s:.3f}" for s in batch_seconds))
    print(f"  watch, first arrival to last target less the settle time: median {watch:.3f} s "
          f"({len(names) / watch:.0f} files/s); runs " + ", ".join(f"{s:.3f}" for s in watch_seconds)
          + f"; the moves took {median_ms(move_seconds)}")
    print(f"  watch / batch throughput: {batch / watch:.2f} (pairs "
          + ", ".join(f"{r:.2f}" for r in ratios) + "); target 0.90: "
          f"{'met' if batch / watch >= 0.9 else 'MISSED'}; every target equal to the batch's")


def make_tree(root, folders, per_folder):
    for index in range(folders):
        folder = os.path.join(root, f"g{index // 1000:03d}", f"f{index % 1000:03d}")
        os.makedirs(folder)
        for number in range(per_folder):
            with open(os.path.join(folder, f"p{number:02d}.fmc"), "wb") as out:
                out.write(SMALL_DRAWING)


def memory(convert, work):
    usage = shutil.disk_usage(work)
    # A source and its target take a block of 4 KiB each.
    needed = FOLDERS * FILES_PER_FOLDER * 4096 * 2
    if usage.free < needed * 3 // 2:
        sys.exit(f"watch_bench: {usage.free >> 30} GiB free below {work}; "
                 f"the tree needs about {needed >> 30} GiB")
    tree, targets = os.path.join(work, "tree"), os.path.join(work, "targets")
    started = time.monotonic()
    make_tree(tree, FOLDERS, FILES_PER_FOLDER)
    files = FOLDERS * FILES_PER_FOLDER
    print(f"memory: {FOLDERS} folders, {files} files made in {time.monotonic() - started:.0f} s")
    watcher = Watcher(convert, work, ["--settle", str(SETTLE), "-j", str(JOBS), "-q",
                                      "--target-mode", "mirror", "--source-dir", tree,
                                      "--target-dir", targets, tree])
    peak = 0
    def sampled():
        nonlocal peak
        peak = max(peak, watcher.rss_kib())
        return watcher.ready_after is not None
    watcher.wait(sampled)
    print(f"  ready (every folder watched, the catch-up done) after "
          f"{watcher.ready_after:.1f} s, resident {watcher.rss_kib() / 1024:.0f} MiB")
    converted = watcher.wait_converted(files)
    print(f"  catch-up: {files} files converted {converted - watcher.started:.0f} s after the "
          f"start; resident now {watcher.rss_kib() / 1024:.0f} MiB, peak "
          f"{watcher.rss_kib('VmHWM') / 1024:.0f} MiB")
    after = []
    for round_number in range(ROUNDS):
        for number in range(ROUND_FILES):
            index = (number * 7919) % FOLDERS
            folder = os.path.join(tree, f"g{index // 1000:03d}", f"f{index % 1000:03d}")
            with open(os.path.join(folder, f"r{round_number}_{number}.fmc"), "wb") as out:
                out.write(SMALL_DRAWING)
        watcher.wait_converted(files + (round_number + 1) * ROUND_FILES)
        after.append(watcher.rss_kib())
        print(f"  after round {round_number + 1} ({ROUND_FILES} arrivals in folders all over "
              f"the tree): resident {after[-1] / 1024:.1f} MiB, peak "
              f"{watcher.rss_kib('VmHWM') / 1024:.0f} MiB")
    if watcher.failed:
        sys.exit(f"watch_bench: {watcher.failed} jobs of the watch failed")
    watcher.stop()
    growth = (after[-1] - after[0]) / 1024
    print(f"  growth from the first round to the last: {growth:+.1f} MiB")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[1])
    parser.add_argument("--build", default="build-release")
    parser.add_argument("--tools", default="build")
    parser.add_argument("what", choices=["latency", "throughput", "memory", "all"])
    args = parser.parse_args()
    convert = os.path.abspath(os.path.join(args.build, "src", "cli", "korvane-convert"))
    tools = os.path.abspath(args.tools)
    for program in (convert, os.path.join(tools, "bench", "make_fmc")):
        if not os.access(program, os.X_OK):
            sys.exit(f"watch_bench: {program} is missing; build it first")
    load = open("/proc/loadavg").read().split()[:3]
    print(f"machine: {os.cpu_count()} cores, load average {' '.join(load)} at the start; "
          f"{convert}")
    work = tempfile.mkdtemp(prefix="korvane-watch-bench.", dir="/tmp")
    try:
        for name, measure in (("latency", lambda at: latency(convert, tools, at)),
                              ("throughput", lambda at: throughput(convert, tools, at)),
                              ("memory", lambda at: memory(convert, at))):
            if args.what in (name, "all"):
                os.mkdir(os.path.join(work, name))
                measure(os.path.join(work, name))
    finally:
        # rm takes a tree of a million files in a fraction of the time of shutil.rmtree.
        subprocess.run(["rm", "-rf", "--", work], check=False)


if __name__ == "__main__":
    main()
