#!/usr/bin/env bash
# The bash completion of kirumeo-cli, driven as bash drives it: COMP_WORDS and COMP_CWORD set,
# the function called, COMPREPLY compared. Presets come from the program being completed, here
# small stand-ins that list presets, fail, or do not exist.
# The zsh and fish completions, written from the same catalogue, are checked by their shells.
# Environment: KIRUMEO_COMPLETIONS (the folder of the completions as built), KIRUMEO_CLI (the
# built kirumeo-cli).
set -euo pipefail

work=$(mktemp -d "${TMPDIR:-/tmp}/kirumeo-completion.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
cat >with-presets <<'SH'
#!/bin/sh
[ "$1" = --list-presets ] || exit 2
printf 'rainbow  red, orange, yellow, green, blue, violet\nsunset\t#FF5E62,#FF9966\n\nocean   #2E3192,#1BFFFF\n'
SH
cat >without-presets <<'SH'
#!/bin/sh
echo "kirumeo-cli: unknown option '$1' (see kirumeo-cli --help)" >&2
exit 2
SH
chmod +x with-presets without-presets
: >out.html

source "$KIRUMEO_COMPLETIONS/kirumeo-cli.bash"
[ "$(complete -p kirumeo-cli)" = "complete -F _kirumeo_cli kirumeo-cli" ] ||
    { echo "FAILED: kirumeo-cli has no completion function" >&2; exit 1; }

failures=0
# check EXPECTED WORD...: completes the last WORD (the one under the cursor) of a line
# of WORDs and checks the replies, in order, joined by blanks, and that nothing was printed.
check() {
    local expected=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _kirumeo_cli 2>"$work/printed"
    local errors
    errors=$(cat "$work/printed")
    local got="${COMPREPLY[*]}"
    if [ "$got" != "$expected" ] || [ -n "$errors" ]; then
        printf 'FAILED: %s\n  expected: [%s]\n  got:      [%s]\n' "$*" "$expected" "$got" >&2
        [ -n "$errors" ] && printf '  printed:  %s\n' "$errors" >&2
        failures=$((failures + 1))
    fi
    return 0
}

# Options, by their start; nothing after a lone "--" (the rest is text) or for a text word.
check "--space --spaces" kirumeo-cli --sp
check "--last --line-limit --list-presets" kirumeo-cli --l
check "--escape" kirumeo-cli --merge --es
check "--merge --max-length" kirumeo-cli abc --m
check "" kirumeo-cli -- --sp
check "" kirumeo-cli ab
# Each fixed set of values, whole and by its start.
check "classic srgb linear oklab oklch hsl" kirumeo-cli --space ""
check "oklab oklch" kirumeo-cli --space ok
check "font span bbcode minimessage ansi amp-hex amp-x section-x json mfm ansi256 ansi16 discord irc template term minimessage-gradient plain" kirumeo-cli --format ""
check "bbcode" kirumeo-cli --format b
check "grapheme" kirumeo-cli --unit g
check "color skip" kirumeo-cli --spaces ""
check "1 2 3 4 5 6 7" kirumeo-cli --size ""
# "--format=VALUE": bash splits it at "=" by default, and without "=" in COMP_WORDBREAKS it is
# one word that the reply replaces whole.
check "font span bbcode minimessage ansi amp-hex amp-x section-x json mfm ansi256 ansi16 discord irc template term minimessage-gradient plain" kirumeo-cli --format =
check "minimessage mfm minimessage-gradient" kirumeo-cli --format = m
check "--format=span --format=section-x" kirumeo-cli --format=s
# A colour, a face or a text value: nothing to offer, and no option list in its place.
check "" kirumeo-cli --first ""
check "" kirumeo-cli --stops --
check "" kirumeo-cli --extra --s
check "" kirumeo-cli --template ""
# Presets from the program itself: the first word of each line, blank lines skipped; nothing,
# and nothing printed, when it has no presets or cannot be run.
check "rainbow sunset ocean" "$work/with-presets" --preset ""
check "sunset" "$work/with-presets" --preset s
check "--preset=ocean" "$work/with-presets" --preset=o
check "" "$work/without-presets" --preset ""
check "" "$work/missing" --preset ""
# A redirection takes a file name.
check "out.html" kirumeo-cli --size 5 ">" o
# --file takes a file name or "-"; --encoding the names that iconv lists.
check "out.html" kirumeo-cli --file o
check "-" kirumeo-cli --file -
check "CP932" kirumeo-cli --encoding CP932
check "EUC-JP EUC-JP-MS" kirumeo-cli --encoding EUC-JP

# Every option that kirumeo-cli --help names is offered.
help=$("$KIRUMEO_CLI" --help)
mapfile -t documented < <(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u)
COMP_WORDS=(kirumeo-cli -)
COMP_CWORD=1
COMPREPLY=()
_kirumeo_cli
for option in "${documented[@]}"; do
    [[ " ${COMPREPLY[*]} " == *" $option "* ]] || {
        echo "FAILED: --help names $option, which the completion does not offer" >&2
        failures=$((failures + 1))
    }
done

# fish, as its own completion asks: the candidates, each with its description after a tab.
fish_check() {
    local expected=$1 got
    got=$(fish --no-config -c "source '$KIRUMEO_COMPLETIONS/kirumeo-cli.fish'; complete -C '$2'" |
        cut -f1 | paste -sd ' ')
    if [ "$got" != "$expected" ]; then
        printf 'FAILED: fish %s\n  expected: [%s]\n  got:      [%s]\n' "$2" "$expected" "$got" >&2
        failures=$((failures + 1))
    fi
}
fish_check "--space --spaces" "kirumeo-cli --sp"
fish_check "oklab oklch" "kirumeo-cli --space ok"
fish_check "--format=section-x --format=span" "kirumeo-cli --format=s"
fish_check "CP932" "kirumeo-cli --encoding CP932"
fish_check "" "kirumeo-cli --first "
# zsh: the file parses, and compinit takes it as the completion of kirumeo-cli.
zsh -n "$KIRUMEO_COMPLETIONS/_kirumeo-cli" || { echo "FAILED: zsh cannot parse _kirumeo-cli" >&2; failures=$((failures + 1)); }
got=$(zsh -f -c "fpath=('$KIRUMEO_COMPLETIONS' \$fpath); autoload -Uz compinit; compinit -u -D; print -r -- \${_comps[kirumeo-cli]}")
[ "$got" = _kirumeo-cli ] || { echo "FAILED: zsh completes kirumeo-cli with [$got]" >&2; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] || exit 1
echo "completion: passed"
