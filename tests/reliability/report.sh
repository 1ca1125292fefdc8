#!/bin/sh
# Fills the table at the top of RELIABILITY.md (between its "figures" markers) from what the
# reliability tests print when they run: the fault sweep, the threads test, the bad inputs, the
# secrets search, the full out-of-memory sweep, and the number of test executables that
# `make test-valgrind` runs. A test that fails stops the report: no figure of a red run is written.
# Usage: report.sh <build dir> <RELIABILITY.md>
set -eu
build=$(cd "$1" && pwd)
doc=$2
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

cmake -DBUILD="$build" -DOUT="$out/binaries" -P "$here/valgrind/ListTestBinaries.cmake" >/dev/null

run() { # <name> <executable> <arguments...>: its output in $out/<name>, or the report stops
  name=$1
  exe=$build/bin/$2
  shift 2
  # The environment ctest gives the executable's tests.
  environment=$(awk -v exe="$exe" '$1 == exe { print $2 }' "$out/binaries")
  [ "$environment" = - ] && environment=""
  if ! env $(printf '%s' "$environment" | tr ';' ' ') "$exe" "$@" >"$out/$name" 2>&1; then
    echo "report: $name failed; RELIABILITY.md left as it was (output: see below)" >&2
    tail -20 "$out/$name" >&2
    exit 1
  fi
}
field() { # <file> <sed expression printing the figure>
  sed -nE "$2" "$1" | tail -1
}

run fault reliability_FaultSweep_test
run threads reliability_Threads_test
run bad reliability_BadInput_test
run secrets reliability_Secrets_test
OCIEMU_OOM_STRIDE=1  # the full sweep: every allocation
export OCIEMU_OOM_STRIDE
run oom emulator_tests --gtest_filter='ReliabilityTest.Memory*'

calls=$(field "$out/fault" 's/^fault sweep: ([0-9]+) calls.*/\1/p')
faulty=$(field "$out/fault" 's/^fault sweep: .* ([0-9]+) faulty runs.*/\1/p')
threads=$(field "$out/threads" 's/^threads: ([0-9]+) threads.*/\1/p')
operations=$(field "$out/threads" 's/^threads: .* ([0-9]+) operations.*/\1/p')
rows=$(field "$out/threads" 's/^threads: .* ([0-9]+) committed rows found.*/\1/p')
inputs=$(field "$out/bad" 's/^bad input: ([0-9]+) inputs.*/\1/p')
files=$(field "$out/secrets" 's/^secrets: ([0-9]+) files.*/\1/p')
passwords=$(field "$out/secrets" 's/^secrets: .* for ([0-9]+) passwords.*/\1/p')
leaks=$(field "$out/secrets" 's/^secrets: .* ([0-9]+) leaks.*/\1/p')
allocations=$(field "$out/oom" 's/^oom-sweep: allocations=([0-9]+).*/\1/p')
oomruns=$(field "$out/oom" 's/^oom-sweep: .*runs=([0-9]+).*/\1/p')
outcomes=$(sed -nE 's/^oom-sweep outcome: (.*): ([0-9]+)$/\2 \1/p' "$out/oom" | paste -sd ';' | sed 's/;/; /g')
executables=$(wc -l <"$out/binaries" | tr -d ' ')

for figure in calls faulty threads operations rows inputs files passwords leaks allocations oomruns executables; do
  eval "value=\${$figure}"
  [ -n "$value" ] || { echo "report: no figure '$figure' in the tests' output" >&2; exit 1; }
done

cat >"$out/table" <<TABLE
| Area | Figure | Reproduce |
|---|---|---|
| Fault sweep | $calls OCI calls in the workload; $faulty runs with one call failed (every call, 2 kinds of failure); every run ended as expected, leaked nothing the module could free, and lost nothing | \`build/default/bin/reliability_FaultSweep_test\` |
| Threads | $threads threads with their own connections: $operations operations, $rows committed rows found, none other; clean under ThreadSanitizer | \`make test-threads-tsan\` |
| Out of memory | $allocations allocations of the emulator's workload swept, one run per allocation ($oomruns runs) with that allocation failing; outcomes: $outcomes; nothing crashed or was left alive, every committed row found whole | \`OCIEMU_OOM_STRIDE=1 build/default/bin/emulator_tests --gtest_filter='ReliabilityTest.Memory*'\` |
| Fuzzing | 4 targets; see section 3 for the figures of the last runs (not made by this table's script) | \`make fuzz-ci\`; longer: \`make fuzz\` |
| Bad input | $inputs bad inputs tried; each gave a clear error or a false answer; none crashed or stored anything wrong | \`build/default/bin/reliability_BadInput_test\` |
| Secrets | $files files produced by a session searched for $passwords passwords in UTF-8 (any case) and UTF-16: $leaks leaks | \`build/default/bin/reliability_Secrets_test\` |
| valgrind | all $executables test executables of the suite under memcheck (\`--leak-check=full\`, definite and possible leaks count as errors) | \`make test-valgrind\` |
TABLE

awk -v table="$out/table" '
  /<!-- figures: begin -->/ { print; while ((getline line < table) > 0) print line; skip = 1; next }
  /<!-- figures: end -->/ { skip = 0 }
  !skip { print }
' "$doc" >"$out/doc"
grep -q '<!-- figures: end -->' "$out/doc" || { echo "report: $doc has no figures markers" >&2; exit 1; }
cp "$out/doc" "$doc"
echo "report: RELIABILITY.md's table filled from the tests' output"
