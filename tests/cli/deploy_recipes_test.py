#!/usr/bin/env python3
"""The cluster recipes in deploy/, run as their scheduler would run them.

The Kubernetes Indexed Job must be valid YAML of the intended shape, and its container's shell
line, run once per completion index with the archive in a temporary folder, must convert every
file of the tree exactly once. The Slurm array script, run as each task of an array (its
environment variables set as sbatch sets them), must do the same, and a requeued task must
only count what the first attempt converted.

Usage: deploy_recipes_test.py KORVANE_CONVERT SOURCE_DIR
"""

import json
import os
import pathlib
import subprocess
import sys
import tempfile

import yaml


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def expect(condition, message):
    if not condition:
        fail(message)


def make_archive(root, count):
    """count small FMC files in nested folders; returns their targets below the target root."""
    names = []
    for i in range(count):
        rel = pathlib.Path("auftrag%d" % (i % 3), "teil%02d.fmc" % i)
        path = root / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(("[NCAD400]\r\nSPX=%d\r\nSPY=0\r\nEPX=10\r\nEPY=%d\r\n"
                          "[NCAD404]\r\nX=1\r\nY=2\r\n" % (i, i)).encode())
        names.append(rel.with_suffix(".dxf").as_posix())
    return sorted(names)


def read_reports(folder):
    """The job objects and summaries of every JSON report in folder."""
    jobs, summaries = [], []
    for report in sorted(folder.iterdir()):
        for line in report.read_text().splitlines():
            obj = json.loads(line)
            (summaries if "summary" in obj else jobs).append(obj)
    return jobs, summaries


def expect_each_converted_once(jobs, target_root, expected_targets):
    converted = {}
    for job in jobs:
        rel = pathlib.Path(job["target"]).relative_to(target_root).as_posix()
        expect(job["code"] in (0, 12), "job failed: %s" % job)
        if job["code"] == 0:
            converted[rel] = converted.get(rel, 0) + 1
    expect(sorted(converted) == expected_targets,
           "converted %s, expected %s" % (sorted(converted), expected_targets))
    expect(all(n == 1 for n in converted.values()), "converted twice: %s" % converted)


def desired_state(obj):
    """What a Kubernetes object or pod template says it should be: the one mapping it holds
    beside its identity and metadata."""
    rest = [v for k, v in obj.items() if k not in ("apiVersion", "kind", "metadata")]
    expect(len(rest) == 1, "one desired state beside identity and metadata, not %s" % sorted(obj))
    return rest[0]


def check_kubernetes(source_dir, converter, work):
    with open(source_dir / "deploy/kubernetes/korvane-indexed-job.yaml") as f:
        documents = list(yaml.safe_load_all(f))
    expect(len(documents) == 1, "one document")
    job = documents[0]
    expect(job["apiVersion"] == "batch/v1" and job["kind"] == "Job", "a batch/v1 Job")
    job_state = desired_state(job)
    expect(job_state["completionMode"] == "Indexed", "an Indexed Job")
    shards = job_state["completions"]
    expect(0 < job_state["parallelism"] <= shards, "parallelism within completions")
    pod = desired_state(job_state["template"])
    expect(pod["restartPolicy"] in ("Never", "OnFailure"), "a Job's restart policy")
    container = pod["containers"][0]
    env = {e["name"]: e.get("value") for e in container["env"]}
    expect(env.get("KORVANE_SHARDS") == str(shards), "KORVANE_SHARDS equals completions")
    volumes = {v["name"] for v in pod["volumes"]}
    expect(all(m["name"] in volumes for m in container["volumeMounts"]), "mounted volumes exist")
    archive_mount = container["volumeMounts"][0]["mountPath"]
    expect(container["command"][:2] == ["/bin/sh", "-c"] and len(container["args"]) == 1,
           "one shell line")
    line = container["args"][0]
    expect('--shard "$JOB_COMPLETION_INDEX/$KORVANE_SHARDS"' in line, "shard from the index")

    archive = work / "k8s"
    targets = make_archive(archive / "fmc", 20)
    line = line.replace(archive_mount, str(archive))
    path = str(pathlib.Path(converter).parent) + os.pathsep + os.environ.get("PATH", "")
    for index in range(shards):
        run_env = dict(os.environ, PATH=path, JOB_COMPLETION_INDEX=str(index),
                       KORVANE_SHARDS=str(shards), POD_NAME="korvane-archive-%d-x" % index)
        result = subprocess.run(["/bin/sh", "-c", line], env=run_env)
        expect(result.returncode == 0, "pod %d exited with %d" % (index, result.returncode))
    jobs, summaries = read_reports(archive / "korvane-reports")
    expect(len(summaries) == shards, "one report per pod")
    expect_each_converted_once(jobs, archive / "dxf", targets)


def check_slurm(source_dir, converter, work):
    script = source_dir / "deploy/slurm/korvane-array.sbatch"
    text = script.read_text()
    for directive in ("#SBATCH --requeue", "#SBATCH --array="):
        expect(directive in text, "the script has " + directive)
    archive = work / "slurm"
    targets = make_archive(archive / "fmc", 20)
    reports = archive / "reports"
    common = dict(os.environ, KORVANE_CONVERT=converter, KORVANE_SOURCES=str(archive / "fmc"),
                  KORVANE_TARGET_MODE="mirror", KORVANE_SOURCE_DIR=str(archive / "fmc"),
                  KORVANE_TARGET_DIR=str(archive / "dxf"), KORVANE_REPORT_DIR=str(reports),
                  SLURM_ARRAY_JOB_ID="4711", SLURM_ARRAY_TASK_MIN="10",
                  SLURM_ARRAY_TASK_COUNT="3", SLURM_CPUS_PER_TASK="2")
    for task in (10, 11, 12):
        result = subprocess.run(["bash", str(script)], env=dict(common, SLURM_ARRAY_TASK_ID=str(task)),
                                stdout=subprocess.DEVNULL)
        expect(result.returncode == 0, "task %d exited with %d" % (task, result.returncode))
    # A requeued task writes a report of its own and converts nothing that is there.
    result = subprocess.run(["bash", str(script)],
                            env=dict(common, SLURM_ARRAY_TASK_ID="11", SLURM_RESTART_COUNT="1"),
                            stdout=subprocess.DEVNULL)
    expect(result.returncode == 0, "the requeued task exited with %d" % result.returncode)
    expect(sorted(p.name for p in reports.iterdir()) ==
           ["korvane-4711_10.0.json", "korvane-4711_11.0.json", "korvane-4711_11.1.json",
            "korvane-4711_12.0.json"], "one report per attempt")
    jobs, summaries = read_reports(reports)
    expect(len(summaries) == 4, "every attempt ended with its summary")
    expect(sum(s["summary"]["converted"] for s in summaries) == len(targets), "converted once")
    expect_each_converted_once(jobs, archive / "dxf", targets)
    requeued = [s for s in summaries if s["summary"]["converted"] == 0]
    expect(len(requeued) == 1 and requeued[0]["summary"]["skipped"] > 0,
           "the requeued attempt only skipped")


def main():
    converter, source_dir = sys.argv[1], pathlib.Path(sys.argv[2])
    with tempfile.TemporaryDirectory() as work:
        check_kubernetes(source_dir, converter, pathlib.Path(work))
        check_slurm(source_dir, converter, pathlib.Path(work))
    print("deploy recipes: ok")


if __name__ == "__main__":
    main()
