#!/bin/bash
# SPDX-License-Identifier: MIT
# The bash completion: registered for layerwind, offering every option that
# `layerwind --help` lists, completing a prefix, and leaving numbers alone.
#   completion_test.sh COMPLETION_FILE PROGRAM
set -u
# shellcheck source=/dev/null
source "$1"
program=$2

registration=$(complete -p layerwind 2>/dev/null) || {
  echo "the completion file registers nothing for layerwind"
  exit 1
}
function=$(sed -n 's/.*-F \([^ ]*\).*/\1/p' <<<"$registration")

# The sorted completions of the last word of a command line, on one line.
completions() {
  local COMP_WORDS=("$@") COMP_CWORD=$(($# - 1)) COMP_LINE="$*" COMP_POINT COMPREPLY=()
  COMP_POINT=${#COMP_LINE}
  "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | tr '\n' ' '
}

failed=0
expect() {
  local expected=$1
  shift
  local got
  got=$(completions "$@")
  if [ "$got" != "$expected" ]; then
    echo "completing '$*': got '$got', expected '$expected'"
    failed=1
  fi
}

help_options=$("$program" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u | tr '\n' ' ')
[ -n "$help_options" ] || { echo "$program --help lists no options"; exit 1; }

expect "$help_options" layerwind --
expect "$help_options" layerwind -
expect "--calc " layerwind --ca
expect "--exact " layerwind --calc 20 40 20 200 0.85 1000 --ex
expect "" layerwind --calc 2
expect "--design " layerwind --des
expect "resistance " layerwind --design 1000 --frequency 1.3 --sort res
expect "frequency " layerwind --calc 20 40 20 200 0.85 1000 --sweep fr
expect "1 2 3 " layerwind --design 1000 --grade ""
exit $failed
