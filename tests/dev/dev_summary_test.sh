#!/usr/bin/env bash
# `./dev test` run by a user who is not root, with one of the Windows
# packages missing: the final summary names the Windows tree as left out,
# with the packages it lacks, not only a message on stderr. A copy of ./dev
# runs in an empty folder with stubs first on PATH: `id` says uid 1000,
# `dpkg-query` says every package but wine64 is installed, and `cmake` fails
# at once (each tree then counts as one failed build, which is quick).
#   dev_summary_test.sh DEV WORK
set -uo pipefail
dev=$1 work=$2
rm -rf "$work" && mkdir -p "$work/bin" || exit 1
cp "$dev" "$work/dev"
printf '#!/bin/sh\necho 1000\n' >"$work/bin/id"
printf '#!/bin/sh\nfor p; do :; done\n[ "$p" = wine64 ] && exit 1\nprintf "install ok installed"\n' \
  >"$work/bin/dpkg-query"
printf '#!/bin/sh\nexit 1\n' >"$work/bin/cmake"
chmod +x "$work/bin/id" "$work/bin/dpkg-query" "$work/bin/cmake"
output=$(PATH="$work/bin:$PATH" bash "$work/dev" test 2>/dev/null)
summary=$(sed -n '/^====$/,$p' <<<"$output")
expected='Windows (MinGW-w64, run under Wine): left out (missing packages: wine64)'
if ! grep -qxF -- "$expected" <<<"$summary"; then
  echo "FAIL: the summary lacks the line: $expected"
  echo "$output"
  exit 1
fi
echo "ok: $expected"
