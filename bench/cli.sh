#!/usr/bin/env bash
# kirumeo-cli on 100,000 lines of 80 characters written to a file, beside `cat` of the same
# output, and (when node and npm are here) beside a small Node program that does the same with
# the tinygradient package and a FONT loop. Prints the median of five runs of each and the
# ratios. Run by hand: bench/cli.sh [BUILD_DIR]
set -euo pipefail
shopt -s inherit_errexit

build=${1:-build}
cli=$(cd "$build/bin" && pwd)/kirumeo-cli
[ -x "$cli" ] || { echo "no kirumeo-cli in $build/bin: build first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work/in.txt" <<'PY'
import sys
line = "".join(chr(ord("a") + i % 26) for i in range(80))
with open(sys.argv[1], "w") as f:
    for i in range(100000):
        f.write(line[i % 26:] + line[:i % 26] + "\n")
PY

# median_seconds COMMAND...: the median wall time of five runs.
median_seconds() {
    local times=() start end
    for _ in 1 2 3 4 5; do
        start=$(date +%s.%N)
        "$@"
        end=$(date +%s.%N)
        times+=("$(echo "$end - $start" | bc -l)")
    done
    printf '%s\n' "${times[@]}" | sort -g | sed -n 3p
}

run_cli() { "$cli" --first '#FF0000' --last '#0000FF' <"$work/in.txt" >"$work/out.html"; }
run_cat() { cat "$work/out.html" >"$work/copy.html"; }

run_cli
cli_time=$(median_seconds run_cli)
cat_time=$(median_seconds run_cat)
printf 'kirumeo-cli: %.3f s  cat of its output (%s bytes): %.3f s  ratio %.2fx (target: at most 2x)\n' \
    "$cli_time" "$(stat -c %s "$work/out.html")" "$cat_time" "$(echo "$cli_time / $cat_time" | bc -l)"

if command -v node >/dev/null && command -v npm >/dev/null; then
    (cd "$work" && npm init -y >/dev/null && npm install --silent --no-audit --no-fund tinygradient >/dev/null) || {
        echo "tinygradient could not be installed: the npm comparison is left out"
        exit 0
    }
    cat >"$work/peer.js" <<'JS'
const fs = require("fs");
const loaded = require("tinygradient");
const tinygradient = loaded.default || loaded;
const lines = fs.readFileSync(process.argv[2], "utf8").split("\n");
if (lines[lines.length - 1] === "") lines.pop();
const out = [];
for (const line of lines) {
  const chars = Array.from(line);
  if (chars.length < 2) { out.push(line); continue; }
  const colours = tinygradient(["#FF0000", "#0000FF"]).rgb(chars.length);
  let markup = "";
  for (let i = 0; i < chars.length; ++i)
    markup += '<FONT color="' + colours[i].toHexString().toUpperCase() + '">' + chars[i] + "</FONT>";
  out.push(markup);
}
fs.writeFileSync(process.argv[3], out.join("\n") + "\n");
JS
    run_peer() { (cd "$work" && node peer.js in.txt peer.html); }
    peer_time=$(median_seconds run_peer)
    printf 'npm peer (tinygradient + FONT loop): %.3f s  kirumeo-cli is %.1fx faster (target: at least 100x)\n' \
        "$peer_time" "$(echo "$peer_time / $cli_time" | bc -l)"
else
    echo "node or npm is missing: the npm comparison is left out"
fi
