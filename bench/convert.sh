#!/usr/bin/env bash
# kirumeo-cli --from as a whole process: for each format, a file of about 20 MB of that
# format's markup (lines of text as people write it, and the same text as one line) is
# converted back into the same format, against writing that file from its text. Each row is
# the median ratio convert / write of pairs run in turn (A B A B ...), with the least and the
# largest in brackets, and says whether the conversion stays within 3 times the writing.
#
# The writer makes lines of one length from a skeleton it fills in, so writing many short lines
# costs little more than copying them: that is the hard case for the ratio, and the one shown.
#
# Run by hand: bench/convert.sh [BUILD_DIR]   (KIRUMEO_BENCH_RUNS=N pairs per row, default 5).
set -euo pipefail
shopt -s inherit_errexit

build=${1:-build}
cli=$(cd "$build/bin" && pwd)/kirumeo-cli
[ -x "$cli" ] || { echo "no kirumeo-cli in $build/bin: build first" >&2; exit 1; }
runs=${KIRUMEO_BENCH_RUNS:-5}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Text of mixed lengths and characters, the same on every run, in lines and as one line.
python3 - "$work" <<'PY'
import random, sys
work = sys.argv[1]
random.seed(20270103)
words = ["gradient", "colour", "line", "text", "\u304b\u306a", "\u6f22\u5b57",
         "\u30ab\u30bf\u30ab\u30ca", "caf\u00e9", "a<b", "x&y", "[b]", "\U0001F600"]
lines = []
for i in range(200000):
    n = random.randint(0, 120)
    text = ""
    while len(text) < n:
        text += random.choice(words) + " "
    lines.append(text[:n].rstrip(" "))
with open(work + "/lines.txt", "w") as f:
    f.write("\n".join(lines) + "\n")
with open(work + "/long.txt", "w") as f:
    f.write(" ".join(lines) + "\n")
PY

# seconds COMMAND...: the wall time of one run, output to a file of the work folder.
seconds() {
    local start end
    start=$(date +%s.%N)
    "$@" >"$work/out" 2>/dev/null
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}

# The first `bytes` of a text file, cut at a line's end, as its own file.
cut_to() {
    head -c "$2" "$1" | sed '$d' >"$3"
}

stops=(--stops '#FF0080,#00FF40,#0040FF' --space srgb)
target=$((20 * 1000 * 1000))
printf '%-22s %-6s %9s %9s %9s  %s\n' format input "MB" "write s" "convert s" "convert / write"
for format in font span bbcode minimessage minimessage-gradient ansi ansi256 amp-hex amp-x \
    json mfm irc; do
    extra=()
    case $format in font | span) extra=(--escape) ;; esac
    for input in lines long; do
        # Text whose markup is about 20 MB: the markup of the whole text tells how much to take.
        "$cli" "${stops[@]}" --format "$format" "${extra[@]}" --file "$work/$input.txt" \
            >"$work/full"
        full=$(stat -c %s "$work/full")
        textBytes=$(stat -c %s "$work/$input.txt")
        if [ "$input" = lines ]; then
            cut_to "$work/$input.txt" $((textBytes * target / full)) "$work/text"
        else
            # The one line cut at a character's end.
            python3 -c 'import sys; t = open(sys.argv[1], encoding="utf-8").read()
b = t.encode()[: int(sys.argv[2])].decode("utf-8", "ignore").rstrip("\n")
open(sys.argv[3], "w", encoding="utf-8").write(b + "\n")' \
                "$work/$input.txt" $((textBytes * target / full)) "$work/text"
        fi
        "$cli" "${stops[@]}" --format "$format" "${extra[@]}" --file "$work/text" >"$work/markup"
        ratios=()
        writes=()
        converts=()
        for ((run = 0; run < runs; ++run)); do
            w=$(seconds "$cli" "${stops[@]}" --format "$format" "${extra[@]}" --file "$work/text")
            c=$(seconds "$cli" --from "$format" --format "$format" "${extra[@]}" \
                --file "$work/markup")
            cmp -s "$work/out" "$work/markup" ||
                { echo "$format $input: the conversion is not the markup written" >&2; exit 1; }
            writes+=("$w")
            converts+=("$c")
            ratios+=("$(echo "$c / $w" | bc -l)")
        done
        median() { printf '%s\n' "$@" | sort -g | sed -n "$((($# + 1) / 2))p"; }
        ratio=$(median "${ratios[@]}")
        least=$(printf '%s\n' "${ratios[@]}" | sort -g | head -1)
        most=$(printf '%s\n' "${ratios[@]}" | sort -g | tail -1)
        verdict=$(echo "$ratio <= 3" | bc -l)
        printf '%-22s %-6s %9.1f %9.3f %9.3f  %.2f [%.2f .. %.2f] %s\n' "$format" "$input" \
            "$(echo "$(stat -c %s "$work/markup") / 1000000" | bc -l)" \
            "$(median "${writes[@]}")" "$(median "${converts[@]}")" "$ratio" "$least" "$most" \
            "$([ "$verdict" = 1 ] && echo "within 3x" || echo "OVER 3x")"
    done
done
