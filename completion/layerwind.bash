# SPDX-License-Identifier: MIT
# bash completion for layerwind: its options. The numbers after --calc and --turns-for are
# the user's to type; elsewhere (a redirection, say) bash completes file names.

_layerwind() {
  # Every option of `layerwind --help`, long form.
  local options="--calc --turns-for --exact --json --columns --temp --spice --help --version"
  local current=${COMP_WORDS[COMP_CWORD]}
  COMPREPLY=()
  case $current in
    -*) mapfile -t COMPREPLY < <(compgen -W "$options" -- "$current") ;;
  esac
}

complete -o default -F _layerwind layerwind
