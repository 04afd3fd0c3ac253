#!/usr/bin/env bash
# Measures the parrot as the Debian package ships it, linked dynamically and
# built with Debian's flags, and prints a table of the figures:
#   bash bench/run.sh
# Needs hyperfine, valgrind, GNU time, make and dpkg-dev (Debian packages of
# the same names).
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/common.sh
export_debian_flags
cmake --preset bench --fresh >/dev/null
cmake --build --preset bench >/dev/null
parrot=build/bench/squawkorama
tools=build/bench/bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'POLLY WANTS A CRACKER\n\n' >"$work/input"

# The floor is `sleep 1.2` with the same plumbing, so the difference is the
# parrot's own cost beyond its pause.
hyperfine --style basic --warmup 2 --runs 20 --export-json "$work/runs.json" \
    --command-name parrot "$parrot <$work/input | cat >/dev/null" \
    --command-name floor "sleep 1.2 <$work/input | cat >/dev/null" >&2

mapfile -t first_bytes < <("$tools/first_byte" 200 "$parrot" -- /bin/echo x)
instructions=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$parrot" \
    <"$work/input" 2>&1 >/dev/null | sed -n 's/.*Collected : //p')
peak_kib=$( { /usr/bin/time -f %M "$parrot" <"$work/input" >/dev/null; } 2>&1)
"$tools/run_benchmark" --benchmark_min_time=0.2 --benchmark_format=json \
    >"$work/inprocess.json" 2>/dev/null

python3 - "$work" "${first_bytes[@]}" "$instructions" "$peak_kib" <<'PY'
import json, pathlib, sys

work, first_byte, floor_first_byte, instructions, peak_kib = sys.argv[1:]
runs = {r["command"]: r for r in json.loads(pathlib.Path(work, "runs.json").read_text())["results"]}
parrot, floor = runs["parrot"]["mean"], runs["floor"]["mean"]
overhead = parrot - floor
inprocess = json.loads(pathlib.Path(work, "inprocess.json").read_text())["benchmarks"]

print("| Measure | Figure | Target |")
print("|---|---|---|")
print(f"| Whole run through a pipe (mean of 20) | {parrot*1e3:.1f} ms against {floor*1e3:.1f} ms "
      f"for `sleep 1.2`: {overhead*1e3:+.1f} ms, {overhead/floor*100:+.2f} % | within 1 % |")
median = lambda figures: int(figures.split()[1])
print(f"| Time to the first byte | {first_byte}: "
      f"{median(first_byte) - median(floor_first_byte):+d} us on `/bin/echo` | within 2 ms of `/bin/echo` |")
print(f"| The same for `/bin/echo x` | {floor_first_byte} | |")
print(f"| Instructions per whole run (callgrind) | {int(instructions):,} | under 2.5 million |")
print(f"| Peak resident memory | {int(peak_kib)} KiB | under 4 MiB |")
for b in inprocess:
    print(f"| In-process run, {b['name'].split('/')[-1]}-character phrase | "
          f"{b['real_time']:.0f} ns | |")
PY
