#!/usr/bin/env bash
# Runs scripts/setup against stand-in dpkg-query, apt-get and sudo first on PATH: the missing packages
# are installed in one call, a failed install says what failed and exits non-zero, and a machine that
# has everything is left alone.
set -uo pipefail
setup=${1:?usage: setup_test.sh path/to/scripts/setup}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"

# dpkg-query -W -f=FORMAT NAME...: a line for each installed name; exit 1 when any name is unknown,
# as the real one does. Names listed in $work/missing are not installed.
cat > "$work/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
status=0
for a in "$@"; do
  case "$a" in -*) continue ;; esac
  if grep -qx -- "$a" "$STUB_DIR/missing" 2>/dev/null; then
    echo "dpkg-query: no packages found matching $a" >&2
    status=1
  else
    echo "ii  $a"
  fi
done
exit $status
STUB
# apt-get: records every call; "install" fails when $work/fail exists.
cat > "$work/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "$*" >> "$STUB_DIR/apt.log"
if [ "$1" = install ] || [[ " $* " == *" install "* ]]; then
  [ -e "$STUB_DIR/fail" ] && { echo "E: Unable to locate package" >&2; exit 100; }
fi
exit 0
STUB
printf '#!/usr/bin/env bash\nexec "$@"\n' > "$work/bin/sudo"
chmod +x "$work/bin/"*
export STUB_DIR=$work
export PATH="$work/bin:$PATH"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
reset() { rm -f "$work/apt.log" "$work/fail" "$work/missing"; touch "$work/apt.log"; }

# 1. Two packages missing: both installed by one install call, after an update.
reset
printf 'libglm-dev\nffmpeg\n' > "$work/missing"
out=$("$setup" 2>&1); rc=$?
[ $rc -eq 0 ] || fail "missing packages: exit $rc, expected 0 ($out)"
grep -q '^update' "$work/apt.log" || fail "missing packages: no apt-get update ($(cat "$work/apt.log"))"
install=$(grep ' install \|^install' "$work/apt.log")
[ "$(grep -c 'install' "$work/apt.log")" -eq 1 ] || fail "missing packages: expected one install call, got: $(cat "$work/apt.log")"
for p in libglm-dev ffmpeg; do [[ " $install " == *" $p "* ]] || fail "missing packages: $p not installed ($install)"; done
[[ " $install " == *" cmake "* ]] && fail "missing packages: an installed package was installed again ($install)"
[[ "$out" == *"Installing: libglm-dev ffmpeg"* ]] || fail "missing packages: no line saying what is installed ($out)"

# 2. The install fails: a message naming what failed, and a non-zero exit.
reset
printf 'libglm-dev\n' > "$work/missing"
touch "$work/fail"
out=$("$setup" 2>&1); rc=$?
[ $rc -ne 0 ] || fail "failed install: exit 0, expected non-zero"
[[ "$out" == *"apt-get install failed for: libglm-dev"* ]] || fail "failed install: no message naming the package ($out)"

# 3. Everything installed: no apt-get call and nothing printed.
reset
out=$("$setup" 2>&1); rc=$?
[ $rc -eq 0 ] || fail "all installed: exit $rc"
[ -s "$work/apt.log" ] && fail "all installed: apt-get was called: $(cat "$work/apt.log")"
[ -z "$out" ] || fail "all installed: printed: $out"

[ $failures -eq 0 ] && echo "scripts/setup: all cases passed"
exit $((failures > 0))
