#!/bin/sh
# Installs the build into a temporary prefix and checks it as a user's system would use it, with
# no LD_LIBRARY_PATH anywhere: a host project of its own built with find_package(DBWrapper CONFIG)
# runs a query on the installed emulator (directly, and as a test of its own through the package's
# emulator function), a host built with the pkg-config file does the same, and the installed dbsh
# runs SQL, also through the wrapping library. Then the Debian packages are built, unpacked with
# dpkg-deb -x into a temporary root, and the unpacked dbsh runs the same way. The shell of the
# build tree runs with --wrap too. Nothing is installed on the machine itself.
#   check-install.sh <build folder> <source folder> <project version>
set -eu
build=$1 source=$2 version=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/dbwrapper-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
unset LD_LIBRARY_PATH
export HOME="$work/home"
mkdir -p "$HOME"

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# expect_output <what> <expected line> <command...>: the command succeeds and prints the line.
expect_output() {
  what=$1 expected=$2
  shift 2
  if ! "$@" >"$work/out" 2>&1; then
    cat "$work/out" >&2
    fail "$what"
  fi
  grep -qx -- "$expected" "$work/out" || { cat "$work/out" >&2; fail "$what: no line \"$expected\""; }
}

# run_shell <dbsh> <tag> [options...]: the shell answers a query on a database of its own.
run_shell() {
  shell=$1 tag=$2
  shift 2
  printf 'shell-password\n' >"$work/shell-password"
  expect_output "$shell ($tag)" 42 "$shell" "$work/$tag.sqlite" --user SHELL --password-file "$work/shell-password" \
    "$@" -c "SELECT 42 AS N FROM DUAL"
}

# run_wrapped_shell <dbsh> <tag>: the same through the wrapping library, whose lines are written.
run_wrapped_shell() {
  run_shell "$1" "$2" --wrap="$work/$2.jsonl"
  grep -q '"event"' "$work/$2.jsonl" || fail "$1 --wrap ($2): the wrapping library wrote no line"
}

echo "== install into $work/prefix"
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" || { cat "$work/install.log"; fail install; }
prefix=$work/prefix
for f in lib/libQuillon400.so.1 include/dbwrapper/Exports.h include/Quillon400/SWCharString.h include/ociemu.h \
         bin/dbsh share/man/man1/dbsh.1 share/doc/dbwrapper-oracle/README.md lib/pkgconfig/dbwrapper.pc; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done
[ "$(readlink "$prefix/lib/libQuillon400.so.1")" = "libQuillon400.so.$version" ] || fail "libQuillon400.so.1 is not the version $version"

echo "== a host project built with find_package(DBWrapper CONFIG)"
mkdir "$work/host"
cp "$source/tools/example/MinimalHost.cpp" "$source/tests/install/host/CMakeLists.txt" "$work/host/"
cmake -S "$work/host" -B "$work/host-build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >"$work/host.log" 2>&1 &&
  cmake --build "$work/host-build" >>"$work/host.log" 2>&1 || { cat "$work/host.log"; fail "the host project does not build"; }
. "$work/host-build/installed-files.sh"
[ "$PACKAGE_VERSION" = "$version" ] || fail "the package says version $PACKAGE_VERSION"
case "$MODULE$WRAPPER$EMULATOR" in "$prefix"/*) ;; *) fail "the package names files outside the prefix" ;; esac
printf 'host-password\n' >"$work/host-password"
expect_output "minimal_host on the installed emulator" 42 \
  "$work/host-build/minimal_host" "$MODULE" "$EMULATOR" "$work/host.sqlite" HOST "$work/host-password" "SELECT 42 FROM DUAL"
ctest --test-dir "$work/host-build" --output-on-failure >"$work/host-test.log" 2>&1 ||
  { cat "$work/host-test.log"; fail "the host's own test on the emulator"; }

echo "== a host built with the pkg-config file"
# shellcheck disable=SC2046
c++ -std=c++17 -o "$work/pc_host" "$source/tools/example/MinimalHost.cpp" \
  $(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags --libs dbwrapper) -Wl,-rpath,"$prefix/lib" ||
  fail "the host does not build with pkg-config"
moduledir=$(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --variable=moduledir dbwrapper)
emulatordir=$(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --variable=emulatordir dbwrapper)
expect_output "the pkg-config host" 42 \
  "$work/pc_host" "$moduledir/libdbwrapper_oracle.so" "$emulatordir/libclntsh.so" "$work/pc.sqlite" HOST \
  "$work/host-password" "SELECT 42 FROM DUAL"

echo "== the installed shell"
expect_output "dbsh --version" "dbsh $version" "$prefix/bin/dbsh" --version
run_shell "$prefix/bin/dbsh" installed
run_wrapped_shell "$prefix/bin/dbsh" installed-wrapped

echo "== the shell of the build tree, through the wrapping library"
run_wrapped_shell "$build/bin/dbsh" build-wrapped

echo "== the Debian packages, unpacked"
(cd "$build" && cpack -G DEB -B "$work/packages" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail cpack; }
mkdir "$work/root"
for package in dbwrapper-oracle dbwrapper-oracle-dev dbsh ociemu; do
  deb=$(ls "$work/packages/${package}_${version}_"*.deb 2>/dev/null | head -n 1)
  [ -n "$deb" ] || fail "no package $package ($(ls "$work/packages"))"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$package does not have the version $version"
  dpkg-deb -x "$deb" "$work/root"
done
depends_on() { # <package> <dependency>
  dpkg-deb -f "$work/packages/${1}_${version}_"*.deb Depends | grep -q "$2" || fail "$1 does not depend on $2"
}
depends_on ociemu libsqlite3
depends_on ociemu libcrypt
depends_on dbsh libedit
depends_on dbsh dbwrapper-oracle
depends_on dbwrapper-oracle-dev dbwrapper-oracle
[ -e "$work/root/usr/lib/dbwrapper/libdbwrapper_oracle.so" ] || fail "the runtime package lacks the module"
run_shell "$work/root/usr/bin/dbsh" unpacked
run_wrapped_shell "$work/root/usr/bin/dbsh" unpacked-wrapped
echo "installed, packaged and unpacked trees work without LD_LIBRARY_PATH"
