#!/usr/bin/env bash
# The Wine prefix of one code page for the Windows tests.
#   wine_prefix.sh start PREFIX TMP LOCALE_DIR LOCALE CODE_PAGE
#       makes the locale with localedef (if not made yet), a new prefix and
#       the folder TMP, which is TMPDIR for Wine (its wineserver's folder goes
#       there, not into /tmp), and fails unless Wine took up CODE_PAGE as its
#       ANSI code page
#   wine_prefix.sh stop PREFIX TMP
#       ends the prefix's wineserver and its programs, and removes TMP
set -euo pipefail
action=$1 prefix=$2 tmp=${3:-}
[ -n "$tmp" ] || { echo "usage: wine_prefix.sh start|stop PREFIX TMP ..." >&2; exit 2; }
export WINEPREFIX="$prefix" TMPDIR="$tmp"
stop_server() {
  if [ -d "$prefix" ]; then wineserver -k 2>/dev/null || true; fi
}
case "$action" in
  start)
    [ $# -eq 6 ] || { echo "usage: wine_prefix.sh start PREFIX TMP LOCALE_DIR LOCALE CODE_PAGE" >&2; exit 2; }
    locale_dir=$4 locale=$5 code_page=$6
    mkdir -p "$locale_dir"
    if [ ! -d "$locale_dir/$locale" ]; then
      localedef -i "${locale%%.*}" -f "${locale#*.}" "$locale_dir/$locale"
    fi
    stop_server
    rm -rf "$prefix" "$tmp"
    mkdir -p "$tmp"
    export LOCPATH="$locale_dir" LC_ALL="$locale" LANG="$locale"
    export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
    wine wineboot.exe --init >/dev/null 2>&1 || true
    wineserver -w
    # The ANSI code page Wine took up for the locale, as reg.exe reads it.
    acp=$(wine reg.exe query 'HKLM\System\CurrentControlSet\Control\Nls\CodePage' /v ACP 2>/dev/null |
      tr -d '\r' | awk '$1 == "ACP" { print $3 }' || true)
    echo "Wine prefix $prefix, locale $locale, ANSI code page ${acp:-unknown}"
    # Wine's server folder is below TMP: nothing of the run is left in /tmp.
    if ! compgen -G "$tmp/wine-*/server-*" >/dev/null; then
      echo "Wine made no server folder below $tmp (TMPDIR not honoured?)" >&2
      stop_server
      exit 1
    fi
    if [ "$acp" != "$code_page" ]; then
      echo "Wine took up ANSI code page ${acp:-unknown} for $locale, not $code_page" >&2
      stop_server
      exit 1
    fi
    ;;
  stop)
    stop_server
    rm -rf "$tmp"
    ;;
  *)
    echo "usage: wine_prefix.sh start PREFIX TMP LOCALE_DIR LOCALE CODE_PAGE | stop PREFIX TMP" >&2
    exit 2
    ;;
esac
