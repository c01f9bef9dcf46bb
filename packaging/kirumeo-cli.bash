# bash completion for kirumeo-cli: its options, and the values of those that take a fixed set.

# The preset names, one a line: the first blank-separated word of each line that
# `kirumeo-cli --list-presets` prints, asked of the program being completed. Nothing when that
# fails (a program without presets, or one that cannot run).
_kirumeo_cli_presets() {
    local program=${1/#\~/$HOME} list name rest
    list=$("$program" --list-presets 2>/dev/null </dev/null) || return 0
    while read -r name rest; do
        if [ -n "$name" ]; then printf '%s\n' "$name"; fi
    done <<<"$list"
    return 0
}

# Adds to COMPREPLY each of the remaining arguments that starts with $cur, led by $prefix.
_kirumeo_cli_offer() {
    local value
    for value; do
        if [[ $value == "$cur"* ]]; then COMPREPLY+=("$prefix$value"); fi
    done
    return 0
}

_kirumeo_cli() {
    COMPREPLY=()
    local cur=${COMP_WORDS[COMP_CWORD]} prev= option prefix= i
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}

    # After a lone "--" every word is text.
    for ((i = 1; i < COMP_CWORD; i++)); do
        [ "${COMP_WORDS[i]}" = -- ] && return 0
    done

    case $prev in
    '>' | '>>' | '<' | '2>' | '&>')
        compopt -o filenames 2>/dev/null || true
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        return 0
        ;;
    esac

    # Which option the word is a value of: "--space VALUE", or "--space=VALUE". Bash splits
    # that at "=" by default ("--space" "=" "VALUE", and only the part after "=" is replaced);
    # without "=" in COMP_WORDBREAKS it is one word, replaced whole.
    if [[ $cur == --*=* ]]; then
        option=${cur%%=*}
        prefix=$option=
        cur=${cur#*=}
    elif [ "$cur" = = ]; then
        option=$prev
        cur=
    elif [ "$prev" = = ] && ((COMP_CWORD > 1)); then
        option=${COMP_WORDS[COMP_CWORD - 2]}
    else
        option=$prev
    fi

    case $option in
    --space) _kirumeo_cli_offer classic srgb linear oklab oklch hsl ;;
    --format)
        _kirumeo_cli_offer font span bbcode minimessage minimessage-gradient amp-hex amp-x \
            section-x json mfm ansi ansi256 ansi16 discord irc term template plain
        ;;
    --unit) _kirumeo_cli_offer codeunit codepoint grapheme ;;
    --spaces) _kirumeo_cli_offer color skip ;;
    --hue) _kirumeo_cli_offer shorter longer increasing decreasing ;;
    --count) _kirumeo_cli_offer units codepoints bytes ;;
    --size) _kirumeo_cli_offer 1 2 3 4 5 6 7 ;;
    --preset)
        local -a presets
        mapfile -t presets < <(_kirumeo_cli_presets "${COMP_WORDS[0]}")
        _kirumeo_cli_offer "${presets[@]}"
        ;;
    --file)
        compopt -o filenames 2>/dev/null || true
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        [[ - == "$cur"* ]] && COMPREPLY+=(-)
        ;;
    --encoding)
        local -a encodings
        mapfile -t encodings < <(iconv -l 2>/dev/null | tr -s ', ' '\n' | sed 's,//$,,' | grep . | LC_ALL=C sort -u)
        _kirumeo_cli_offer "${encodings[@]}"
        ;;
    --first | --last | --stops | --face | --extra | --template | --prefix | --suffix | --seed | \
        --max-length | --blocks | --save-preset | --section-sign) ;;
    *)
        [[ $cur == -* ]] && _kirumeo_cli_offer --first --last --stops --space --format \
            --unit --spaces --merge --escape --preset --list-presets --size --face --extra \
            --template --prefix --suffix --bold --italic --underline --strike --obfuscated \
            --accessible --file --encoding --hue --reverse --random --seed --max-length \
            --count --blocks --save-preset --section-sign --help --version -h -V --
        ;;
    esac
    return 0
}
complete -F _kirumeo_cli kirumeo-cli
