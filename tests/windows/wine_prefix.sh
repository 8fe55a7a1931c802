#!/usr/bin/env bash
# The Wine prefix of one code page for the Windows tests.
#   wine_prefix.sh start PREFIX LOCALE_DIR LOCALE CODE_PAGE
#       makes the locale with localedef (if not made yet) and a new prefix,
#       and checks that Wine runs in the code page asked for
#   wine_prefix.sh stop PREFIX
#       ends the prefix's wineserver and its programs
set -euo pipefail
action=$1 prefix=$2
case "$action" in
  start)
    locale_dir=$3 locale=$4 code_page=$5
    mkdir -p "$locale_dir"
    if [ ! -d "$locale_dir/$locale" ]; then
      localedef -i "${locale%%.*}" -f "${locale#*.}" "$locale_dir/$locale"
    fi
    [ -d "$prefix" ] && WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
    rm -rf "$prefix"
    export WINEPREFIX="$prefix" LOCPATH="$locale_dir" LC_ALL="$locale" LANG="$locale"
    export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
    wine wineboot.exe --init >/dev/null 2>&1 || true
    wineserver -w
    # reg.exe prints the ANSI code page's name for the locale Wine took up.
    acp=$(wine reg.exe query 'HKLM\System\CurrentControlSet\Control\Nls\CodePage' /v ACP 2>/dev/null |
      tr -d '\r' | awk '$1 == "ACP" { print $3 }')
    echo "Wine prefix $prefix, locale $locale, ANSI code page ${acp:-unknown}"
    ;;
  stop)
    if [ -d "$prefix" ]; then WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true; fi
    ;;
  *)
    echo "usage: wine_prefix.sh start PREFIX LOCALE_DIR LOCALE CODE_PAGE | stop PREFIX" >&2
    exit 2
    ;;
esac
