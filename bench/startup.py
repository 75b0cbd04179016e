#!/usr/bin/env python3
"""Start-up to the first painted window, and peak memory, of the simulator against a minimal
widgets window, run alternately in one session. Usage: startup.py <build-dir> [runs]."""
import os, statistics, subprocess, sys, tempfile, time

build = os.path.abspath(sys.argv[1])
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 20
programs = {
    "minimal": os.path.join(build, "bench", "bench_startup_minimal"),
    "simulator": os.path.join(build, "bench", "bench_startup_simulator"),
}
results = {name: {"ms": [], "kib": []} for name in programs}
with tempfile.TemporaryDirectory() as folder:
    for _ in range(runs + 1):  # the first round only warms the caches
        for name, path in programs.items():
            env = dict(os.environ, BENCH_LAUNCH_NS=str(time.clock_gettime_ns(time.CLOCK_MONOTONIC)))
            child = subprocess.Popen([path], cwd=folder, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            output = child.stdout.read().decode()
            _, status, usage = os.wait4(child.pid, 0)
            if status != 0 or "first-paint-ms" not in output:
                sys.exit(f"{name} failed with status {status}")
            # From the launch to the first paint: loading, start-up and painting, not the teardown.
            results[name]["ms"].append(float(output.split()[-1]))
            results[name]["kib"].append(usage.ru_maxrss)
for name in programs:
    results[name]["ms"].pop(0)
    results[name]["kib"].pop(0)
print(f"platform: {os.environ.get('QT_QPA_PLATFORM', 'default')}, {runs} runs each")
for name, r in results.items():
    print(f"{name:10s} to first paint median {statistics.median(r['ms']):7.1f} ms   peak memory median {statistics.median(r['kib']) / 1024:6.1f} MiB")
time_ratio = statistics.median(results["simulator"]["ms"]) / statistics.median(results["minimal"]["ms"])
memory_ratio = statistics.median(results["simulator"]["kib"]) / statistics.median(results["minimal"]["kib"])
print(f"ratio simulator/minimal: start-up {time_ratio:.2f}, peak memory {memory_ratio:.2f}")
