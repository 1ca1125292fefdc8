#!/bin/sh
# Runs every test executable of a build once, all its cases in one process, under valgrind's
# memcheck with the environment that ctest gives it; exits non-zero when any reports a memory
# error or a leak (definite or possible) or fails a test. Logs land in <build>/valgrind/.
#   tests/reliability/valgrind/run-suite.sh <build folder> [parallel jobs]
# Two cases are thinned out, being far too slow under valgrind: the fault sweep fails every
# 8th call instead of every call, and the 64 MiB LOB round trip is left out.
set -eu
build=$(cd "$1" && pwd)
jobs=${2:-4}
here=$(cd "$(dirname "$0")" && pwd)
logs="$build/valgrind"
rm -rf "$logs"
mkdir -p "$logs"
cmake -DBUILD="$build" -DOUT="$logs/binaries.txt" -P "$here/ListTestBinaries.cmake"

run_one() { # <executable> <environment list>
  exe=$1
  name=$(basename "$exe")
  filter='*'
  case "$name" in
    reliability_BadInput_test) filter='-*64MiB*' ;;
  esac
  start=$(date +%s)
  status=0
  case "$name" in
    # Start-up tests: each case needs a process of its own (the environment is set up once).
    *nvironment*)
      for case_name in $(env $(printf '%s' "$2" | tr ';' ' ') "$exe" --gtest_list_tests |
                         awk '/^[^ ]/ {suite=$1} /^  / {print suite $1}'); do
        memcheck "$exe" "$2" "$case_name" >>"$logs/$name.log" 2>&1 || status=$?
      done ;;
    *) memcheck "$exe" "$2" "$filter" >"$logs/$name.log" 2>&1 || status=$? ;;
  esac
  echo "$status $(( $(date +%s) - start ))s $name" >>"$logs/summary.txt"
}

memcheck() { # <executable> <environment list> <gtest filter>
  env $(printf '%s' "$2" | tr ';' ' ') DBW_FAULT_SWEEP_STRIDE=8 \
    valgrind --quiet --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,possible \
      --suppressions="$here/suppressions.supp" --num-callers=30 \
      "$1" --gtest_filter="$3"
}

: >"$logs/summary.txt"
tab=$(printf '\t')
while IFS="$tab" read -r exe environment; do
  while [ "$(jobs -r | wc -l)" -ge "$jobs" ]; do sleep 1; done
  run_one "$exe" "$environment" &
done <"$logs/binaries.txt"
wait

sort -k3 "$logs/summary.txt"
failed=$(awk '$1 != 0' "$logs/summary.txt" | wc -l)
echo "valgrind memcheck: $(wc -l <"$logs/summary.txt") test executables, $failed failed (logs in $logs)"
if [ "$failed" -ne 0 ]; then
  for name in $(awk '$1 != 0 {print $3}' "$logs/summary.txt"); do
    echo "== $name"; tail -n 60 "$logs/$name.log"
  done
  exit 1
fi
