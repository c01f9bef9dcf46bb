#!/usr/bin/env bash
# kirumeo-cli as a whole process, each row a ratio of two commands run in turn (A B A B ...),
# one ratio per pair; a row prints the median ratio and, in brackets, the least and the
# largest: how much the machine moved during the run.
#
#   - each option set against the classic mode, on 100,000 lines of 80 characters; and on
#     100,000 lines of text as people write it (0 to 120 characters, words of ASCII and kana,
#     blanks, characters that formats escape), where lines of one length repeat less and more
#     of them take the plain way;
#   - kirumeo-cli against `cat` of its own output into a file (what writing the bytes costs),
#     on the lines of 80 characters and on the lines of mixed text; and on one line of 100 MB
#     (both into /dev/null);
#   - small programs of other gradient tools against kirumeo-cli making the same kind of
#     markup: a Node loop over the tinygradient package writing FONT elements (against the
#     classic mode), the gradient-string package and lolcat writing terminal colours (against
#     --format ansi). The Node packages are installed into a temporary folder with npm; a peer
#     that is missing is left out;
#   - the peak memory of each mode on one line of 100 MB (kana and ASCII, and ASCII alone), as
#     a multiple of the input.
#
# Run by hand: bench/cli.sh [BUILD_DIR]   (KIRUMEO_BENCH_RUNS=N pairs per row, default 7;
# KIRUMEO_BENCH_PEER_RUNS=N for the other tools, default 1). About 4 minutes, most of it the
# other tools.
set -euo pipefail
shopt -s inherit_errexit

build=${1:-build}
cli=$(cd "$build/bin" && pwd)/kirumeo-cli
[ -x "$cli" ] || { echo "no kirumeo-cli in $build/bin: build first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import random, sys
work = sys.argv[1]
line = "".join(chr(ord("a") + i % 26) for i in range(80))
with open(work + "/in.txt", "w") as f:
    for i in range(100000):
        f.write(line[i % 26:] + line[:i % 26] + "\n")
# Lines of text of mixed lengths and characters, the same on every run.
random.seed(20261220)
words = ["gradient", "colour", "line", "text", "\u304b\u306a", "\u6f22\u5b57",
         "\u30ab\u30bf\u30ab\u30ca", "caf\u00e9", "a<b", "x&y", "[b]", "\U0001F600"]
with open(work + "/mixed.txt", "w") as f:
    for i in range(100000):
        n = random.randint(0, 120)
        text = ""
        while len(text) < n:
            text += random.choice(words) + " "
        f.write(text[:n].rstrip(" ") + "\n")
# One line of 100 MB, kana and ASCII in turn (3 + 1 bytes a pair).
with open(work + "/long.txt", "w") as f:
    piece = "".join(chr(0x3042 + i % 80) + chr(ord("a") + i % 26) for i in range(1 << 16))
    size = len(piece.encode())
    for _ in range(100 * 1000 * 1000 // size):
        f.write(piece)
    f.write("\n")
# One line of 100 MB of ASCII, whose UTF-16 copy would be twice its size.
with open(work + "/ascii.txt", "w") as f:
    piece = "".join(chr(ord("a") + i % 26) for i in range(1 << 16))
    for _ in range(100 * 1000 * 1000 // len(piece)):
        f.write(piece)
    f.write("\n")
PY

peers=()
if command -v node >/dev/null && command -v npm >/dev/null; then
    if (cd "$work" && npm init -y >/dev/null &&
        npm install --silent --no-audit --no-fund tinygradient@1.1.5 gradient-string@2.0.2 \
            >/dev/null); then
        cat >"$work/tinygradient.js" <<'JS'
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
        cat >"$work/gradientstring.js" <<'JS'
const fs = require("fs");
const gradient = require("gradient-string");
const paint = gradient(["#FF0000", "#0000FF"]);
const lines = fs.readFileSync(process.argv[2], "utf8").split("\n");
if (lines[lines.length - 1] === "") lines.pop();
fs.writeFileSync(process.argv[3], lines.map((line) => paint(line)).join("\n") + "\n");
JS
        peers+=(node)
    else
        echo "the Node packages could not be installed: those peers are left out"
    fi
else
    echo "node or npm is missing: the Node peers are left out"
fi
# Debian puts lolcat among the games.
lolcat=$(PATH=$PATH:/usr/games command -v lolcat || true)
[ -n "$lolcat" ] && peers+=("lolcat=$lolcat") || echo "lolcat is missing: it is left out"

python3 - "$cli" "$work" "${KIRUMEO_BENCH_RUNS:-7}" "${KIRUMEO_BENCH_PEER_RUNS:-1}" "${peers[@]}" <<'PY'
import os, statistics, subprocess, sys, time

cli, work, runs, peer_runs = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
peers = dict((p.split("=", 1) + [""])[:2] for p in sys.argv[5:])
inp, long_line, mixed = work + "/in.txt", work + "/long.txt", work + "/mixed.txt"
colours = ["--first", "#FF0000", "--last", "#0000FF"]


def run(command, source, target, env=None):
    """Seconds of wall time and the peak resident memory in bytes of one whole process."""
    with open(source, "rb") as i, open(target, "wb") as o:
        start = time.perf_counter()
        child = subprocess.Popen(command, stdin=i, stdout=o, env=env)
        _, status, usage = os.wait4(child.pid, 0)
        seconds = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit("failed (%d): %s" % (child.returncode, " ".join(command)))
    return seconds, usage.ru_maxrss * 1024


def row(label, a, b, target, pairs=runs, warm_a=True, into=None):
    """a and b: (command, source, env) run in turn; prints the ratio a / b. Their output goes
    into a file each, or both into `into` (/dev/null)."""
    ratios, a_times, b_times = [], [], []
    a_out, b_out = (into, into) if into else (work + "/a.out", work + "/b.out")
    if warm_a:  # unmeasured: the caches are warm for both
        run(a[0], a[1], a_out, a[2])
    run(b[0], b[1], b_out, b[2])
    for _ in range(pairs):
        ta = run(a[0], a[1], a_out, a[2])[0]
        tb = run(b[0], b[1], b_out, b[2])[0]
        a_times.append(ta)
        b_times.append(tb)
        ratios.append(ta / tb)
    print("  %-44s %7.3f s / %7.3f s = %6.2fx (%.2f-%.2f)  target: %s" % (
        label, statistics.median(a_times), statistics.median(b_times),
        statistics.median(ratios), min(ratios), max(ratios), target))
    sys.stdout.flush()


def cli_cmd(*options):
    return [cli] + colours + list(options)


def long_cmd(*options):
    """For the lines of 100 MB, above the longest line taken by default."""
    return cli_cmd("--line-limit", "200000000", *options)


classic = (cli_cmd(), inp, None)
print("kirumeo-cli, 100,000 lines of 80 characters, against the classic mode:")
for label, options, target in [
        ("--space oklch --format span", ["--space", "oklch", "--format", "span"], "<= 2x"),
        ("--space oklab --format span", ["--space", "oklab", "--format", "span"], "<= 2x"),
        ("--space hsl --format span", ["--space", "hsl", "--format", "span"], "<= 2x"),
        ("--format ansi", ["--format", "ansi"], "<= 2x"),
        ("--unit grapheme", ["--unit", "grapheme"], "<= 3x")]:
    row(label, (cli_cmd(*options), inp, None), classic, target)

print("the same on lines of mixed text, against the classic mode on them:")
mixed_classic = (cli_cmd(), mixed, None)
for label, options, target in [
        ("--space oklch --format span", ["--space", "oklch", "--format", "span"], "<= 2x"),
        ("--format ansi", ["--format", "ansi"], "<= 2x"),
        ("--unit grapheme", ["--unit", "grapheme"], "<= 3x"),
        ("--format span --escape --spaces skip",
         ["--format", "span", "--escape", "--spaces", "skip"], "(the plain way)")]:
    row(label, (cli_cmd(*options), mixed, None), mixed_classic, target)

print("kirumeo-cli against cat of its own output into a file:")
for label, options, target in [("classic", [], "<= 1.2x"),
                               ("--space oklab --format span",
                                ["--space", "oklab", "--format", "span"], "<= 2x"),
                               ("--format ansi", ["--format", "ansi"], "<= 2x")]:
    run(cli_cmd(*options), inp, work + "/own.out")
    row(label, (cli_cmd(*options), inp, None), (["cat"], work + "/own.out", None), target)

print("the same on lines of mixed text (kana, kanji, emoji and ASCII words):")
for label, options in [("classic", []),
                       ("--space oklab --format span", ["--space", "oklab", "--format", "span"]),
                       ("--format ansi", ["--format", "ansi"])]:
    run(cli_cmd(*options), mixed, work + "/own.out")
    row(label, (cli_cmd(*options), mixed, None), (["cat"], work + "/own.out", None), "<= 1.5x")

# One line of kana and ASCII in turn, a non-classic one converted as a whole: the markup is
# 1.5 to 1.9 GB, so both write it to /dev/null (what the work takes, not the disk), three pairs.
print("kirumeo-cli on one line of %.0f MB against cat of its own output, into /dev/null:" %
      (os.path.getsize(long_line) / 1e6))
for label, options in [("classic", []),
                       ("--space oklab --format span", ["--space", "oklab", "--format", "span"]),
                       ("--format ansi", ["--format", "ansi"])]:
    run(long_cmd(*options), long_line, work + "/own.out")
    row(label, (long_cmd(*options), long_line, None), (["cat"], work + "/own.out", None), "<= 3x",
        pairs=3, into="/dev/null")
os.remove(work + "/own.out")

if peers:
    print("other tools on the same input, against kirumeo-cli making the same kind of markup:")
    ansi = (cli_cmd("--format", "ansi"), inp, None)
    colour_env = dict(os.environ, FORCE_COLOR="3")
    for name, command, ours in [
            ("node", ["node", work + "/tinygradient.js", inp, work + "/peer.out"], classic),
            ("node", ["node", work + "/gradientstring.js", inp, work + "/peer.out"], ansi),
            ("lolcat", [peers.get("lolcat", ""), "--force", "--truecolor"], ansi)]:
        if name not in peers:
            continue
        label = {"tinygradient.js": "tinygradient + FONT loop / classic",
                 "gradientstring.js": "gradient-string / --format ansi"}.get(
                     os.path.basename(command[1]), "lolcat / --format ansi")
        # The peers take tens of seconds a run (lolcat a minute or more): fewer pairs, and no
        # unmeasured first run of theirs.
        row(label, (command, inp if name == "lolcat" else "/dev/null", colour_env), ours,
            ">= 200x", peer_runs, False)

for source, what in [(long_line, "kana and ASCII"), (work + "/ascii.txt", "ASCII")]:
    size = os.path.getsize(source)
    print("peak memory on one line of %.0f MB of %s (target: at most 1.5x the input):" %
          (size / 1e6, what))
    for label, options in [("classic", []), ("--format span", ["--format", "span"]),
                           ("--space oklab --format span",
                            ["--space", "oklab", "--format", "span"]),
                           ("--space oklch --format span",
                            ["--space", "oklch", "--format", "span"]),
                           ("--format ansi", ["--format", "ansi"]),
                           ("--unit grapheme", ["--unit", "grapheme"]),
                           ("--merge --space oklab", ["--merge", "--space", "oklab"])]:
        seconds, peak = run(long_cmd(*options), source, "/dev/null")
        print("  %-44s %6.0f MB  %.2fx the input  (%.2f s)" % (label, peak / 1e6, peak / size,
                                                                seconds))
        sys.stdout.flush()
PY
