#!/bin/sh
# Instructions per row under callgrind: the module's fetch and insert against the direct-client
# baseline, each counted at two row counts so that the fixed costs (log-on, prepare, execute,
# define, commit) drop out of the difference. The figure does not move with the machine's load.
# Usage: bench/callgrind.sh BUILD_DIR (a build with -DBUILD_BENCHMARKS=ON); writes
# BUILD_DIR/results/callgrind.txt.
set -e
build=${1:-build/bench}
tool=$build/bin/fetch_instructions
out=$build/results
mkdir -p "$out"
small=${CALLGRIND_SMALL_ROWS:-1000}
large=${CALLGRIND_LARGE_ROWS:-11000}

# Instructions collected in the counted pass of one run.
collected() {
  LD_LIBRARY_PATH=$build/lib valgrind --tool=callgrind --collect-atstart=no \
    --callgrind-out-file="$out/callgrind.$1.$2.$3.out" "$tool" "$1" "$2" "$3" 2>&1 |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

perRow() { # work variant
  a=$(collected "$1" "$2" "$small")
  b=$(collected "$1" "$2" "$large")
  echo $(( (b - a) / (large - small) ))
}

{
  printf '%-8s %14s %14s %12s %8s\n' work "module/row" "direct/row" "module-direct" ratio
  for work in fetch insert; do
    m=$(perRow $work module)
    d=$(perRow $work direct)
    printf '%-8s %14d %14d %12d %8s\n' "$work" "$m" "$d" $((m - d)) "$(awk "BEGIN{printf \"%.3f\", $m/$d}")"
  done
  echo "(instructions per row from callgrind, rows $small and $large; fetch: FetchNext + 4 getters per row)"
} | tee "$out/callgrind.txt"
