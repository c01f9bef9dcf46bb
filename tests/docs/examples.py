#!/usr/bin/env python3
"""Runs the examples of the README and of docs/ and compares what they print with what the
pages say they print.

An example is a line of a code block that starts with "$ " (and the lines that go on with it
after a "|" or a "\\"); the lines after it, up to the next "$ " or the end of the block, are
what it prints, standard output and standard error together. Control characters are written
as the pages write them: ESC as \\e, the others as \\xHH. The examples run with bash in an
empty folder of their own, with build/ of the tree and kirumeo-cli on the PATH, and a home
folder of their own shown as /home/me. Commands that need a display, the network, root or a
long build (the desktop program, scripts/, apt, npm, cmake) are left out.

    python3 examples.py SOURCE-TREE BUILD-FOLDER
"""
import os
import re
import subprocess
import sys
import tempfile

root, build = sys.argv[1], os.path.abspath(sys.argv[2])
pages = ["README.md"] + sorted(
    os.path.join("docs", name) for name in os.listdir(os.path.join(root, "docs")) if name.endswith(".md")
)
skipped = re.compile(r"^(scripts/|sudo |apt |npm |cmake |node |build/bin/kirumeo( |$)|KIRUMEO_)")


def examples(text):
    """(line number, command, expected lines) of each example of a page."""
    found = []
    fence = ""  # the fence of the block we are in: ``` or longer, so a block may hold ```
    current = None
    for number, line in enumerate(text.split("\n"), 1):
        ticks = re.match(r"^(`{3,})", line)
        if ticks and not fence:
            fence = ticks.group(1)
            current = None
            continue
        if fence and line.strip() == "`" * len(line.strip()) and len(line.strip()) >= len(fence):
            if current:
                found.append(current)
            fence = ""
            current = None
            continue
        if not fence:
            continue
        if line.startswith("$ "):
            if current:
                found.append(current)
            current = [number, line[2:], []]
        elif current and not current[2] and current[1].rstrip().endswith(("|", "\\")):
            current[1] += "\n" + line
        elif current:
            current[2].append(line)
    return found


def shown(text):
    """Output as the pages write it."""
    def picture(match):
        c = match.group(0)
        return "\\e" if c == "\x1b" else "\\x%02X" % ord(c)
    return re.sub(r"[\x00-\x08\x0b-\x1f\x7f]", picture, text)


failures = 0
ran = 0
with tempfile.TemporaryDirectory() as scratch:
    home = os.path.join(scratch, "home")
    work = os.path.join(scratch, "work")
    os.makedirs(home)
    os.makedirs(work)
    os.symlink(build, os.path.join(work, "build"))
    environment = {
        "PATH": os.path.join(build, "bin") + ":/usr/bin:/bin",
        "HOME": home,
        "LANG": "C.UTF-8",
        "TERM": "dumb",
    }
    for page in pages:
        with open(os.path.join(root, page), encoding="utf-8") as f:
            text = f.read()
        for number, command, expected in examples(text):
            if skipped.match(command):
                continue
            ran += 1
            run = subprocess.run(["bash", "-c", command], cwd=work, env=environment,
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            got = shown(run.stdout.decode("utf-8", "replace")).replace(home, "/home/me")
            got_lines = got.split("\n")
            if got_lines and got_lines[-1] == "":
                got_lines.pop()
            if got_lines != expected:
                failures += 1
                print(f"FAILED: {page}:{number}: $ {command}")
                print("  expected:")
                for line in expected:
                    print("    " + line)
                print("  got:")
                for line in got_lines:
                    print("    " + line)

print(f"{ran - failures} passed, {failures} failed")
sys.exit(1 if failures or ran == 0 else 0)
