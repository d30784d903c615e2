# bash completion for veldora                                -*- shell-script -*-
#
# Completes the commands, their options, the values of --report, --prop and
# --band, data directories (DIR arguments and --dir) and files. Needs
# nothing but bash; installed as share/bash-completion/completions/veldora.

# The options of a command ("" is the screen program).
_veldora_options()
{
    case $1 in
        "") echo "--call --locator --dir --printer --wsjtx --band --prop --help --version" ;;
        init | prefixes) echo "--help" ;;
        demo) echo "--size --seed --help" ;;
        squares) echo "--call --replace --help" ;;
        "callbook import") echo "--replace --help" ;;
        "callbook export") echo "--call3 --help" ;;
        "adif export") echo "--dir --year --band --time-on --call --locator --help" ;;
        "adif import") echo "--dir --band --prop --mode-map --dry-run --help" ;;
        "edi import") echo "--dir --band --prop --dry-run --help" ;;
        stats) echo "--year --report --csv --min --prop --locator --help" ;;
        map) echo "--svg --year --locator --help" ;;
        listen) echo "--wsjtx --band --prop --help" ;;
    esac
}

# What a word after the command stands for: dir, file or file-then-dir.
_veldora_operands()
{
    case $1 in
        init | demo | squares | stats | map | listen) echo dir ;;
        prefixes | "callbook import") echo file-then-dir ;;
        "callbook export") echo dir ;;
        "adif export" | "adif import" | "edi import") echo file ;;
    esac
}

# Directories, or files and directories, named by a word begun.
_veldora_dirs()
{
    local IFS=$'\n'
    COMPREPLY=($(compgen -d -- "$1"))
    compopt -o filenames 2>/dev/null
}
_veldora_files()
{
    local IFS=$'\n'
    COMPREPLY=($(compgen -f -- "$1"))
    compopt -o filenames 2>/dev/null
}

_veldora()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=
    local -a words=("${COMP_WORDS[@]:0:COMP_CWORD}")
    COMPREPLY=()

    # "--report=co" reaches us as "--report" "=" "co" (or "=" alone).
    if [[ $cur == "=" ]]; then
        cur=
    elif ((${#words[@]} > 1)) && [[ ${words[-1]} == "=" ]]; then
        unset 'words[-1]'
    fi
    ((${#words[@]} > 1)) && prev=${words[-1]}

    # The command: its first word, and the second for callbook, adif and edi.
    local cmd= first=${words[1]-} at=1
    case $first in
        init | demo | prefixes | squares | stats | map | listen) cmd=$first at=2 ;;
        callbook | adif | edi)
            if ((${#words[@]} == 2)); then
                case $first in
                    callbook) COMPREPLY=($(compgen -W "import export" -- "$cur")) ;;
                    adif) COMPREPLY=($(compgen -W "export import" -- "$cur")) ;;
                    edi) COMPREPLY=($(compgen -W "import" -- "$cur")) ;;
                esac
                return
            fi
            cmd="$first ${words[2]}" at=3
            ;;
    esac
    if ((${#words[@]} == 1)); then
        COMPREPLY=($(compgen -W "init demo prefixes squares callbook adif edi stats map listen $(_veldora_options "")" -- "$cur"))
        return
    fi

    # The value of an option.
    case $prev in
        --dir) _veldora_dirs "$cur"; return ;;
        --printer | --svg | --call3) _veldora_files "$cur"; return ;;
        --report) COMPREPLY=($(compgen -W "countries squares months qsos contest" -- "$cur")); return ;;
        --prop) COMPREPLY=($(compgen -W "TR AU MS ES F2 EM AE" -- "$cur")); return ;;
        --band) COMPREPLY=($(compgen -W "6m 4m 2m 1.25m 70cm 33cm 23cm 13cm 9cm 6cm 3cm" -- "$cur")); return ;;
        --call | --locator | --size | --seed | --year | --min | --time-on | --mode-map) return ;;
        # The screen program's --wsjtx may stand alone, before another option.
        --wsjtx) [[ $cur == -* && -z $cmd ]] || return ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$(_veldora_options "$cmd")" -- "$cur"))
        return
    fi

    # An operand: count the operands before it, skipping options and their values.
    local i n=0
    for ((i = at; i < ${#words[@]}; i++)); do
        case ${words[i]} in
            --dir | --printer | --svg | --call3 | --report | --prop | --band | --call | --locator | --size | --seed | \
                --year | --min | --time-on | --mode-map | --wsjtx) ((i++)); [[ ${words[i]-} == "=" ]] && ((i++)) ;;
            -*) ;;
            *) ((n++)) ;;
        esac
    done
    case $(_veldora_operands "$cmd") in
        dir) _veldora_dirs "$cur" ;;
        file) _veldora_files "$cur" ;;
        file-then-dir) if ((n == 0)); then _veldora_files "$cur"; else _veldora_dirs "$cur"; fi ;;
    esac
}
complete -F _veldora veldora
