# Bash completion for bravik and tablepen. The options come from the
# program's own --help, so that they are never out of date: an option whose
# value (or first operand) is FILE, DEST or TABLE completes file names, one
# with another value (N, CALL...) completes nothing, and words that are not
# options complete file names.
_radio_package_complete() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev="" line name
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  local -a options=()
  local -A value_of=()
  while IFS= read -r line; do
    [[ $line =~ ^\ +(-[a-zA-Z],\ )?(--[a-z][a-z0-9-]*)(\ ([A-Z]+))? ]] || continue
    name=${BASH_REMATCH[2]}
    options+=("$name")
    value_of[$name]=${BASH_REMATCH[4]}
  done < <("$1" --help 2>/dev/null)

  local value_name=""
  if [[ $cur == --*=* ]]; then
    value_name=${value_of[${cur%%=*}]}
    cur=${cur#*=}
  elif [[ -n $prev && -n ${value_of[$prev]+set} ]]; then
    value_name=${value_of[$prev]}
  fi
  case $value_name in
    FILE | DEST | TABLE) ;;
    "")
      if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "${options[*]}" -- "$cur")
        return 0
      fi
      ;;
    *) COMPREPLY=(); return 0 ;;
  esac
  mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  return 0
}
complete -o filenames -F _radio_package_complete bravik tablepen
