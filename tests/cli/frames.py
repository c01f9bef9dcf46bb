#!/usr/bin/env python3
"""kirumeo-cli's frames as their users meet them: a YAML list read back by PyYAML (a reader of
its own) gives exactly the frames written as lines, for every line; and --animate, run in a
pseudo-terminal, draws those frames in place, in order, until SIGINT ends it with the colours
and the cursor put back.

    python3 frames.py KIRUMEO-CLI
"""
import os
import pty
import select
import signal
import subprocess
import sys
import time

import yaml

CLI = sys.argv[1]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED:", what)


def run(args, text=None):
    return subprocess.run([CLI, *args], input=text, capture_output=True, text=True, check=True).stdout


# YAML, as a tab list's animation file takes it, holds the very frames.
lines = ['Hello "world" \\ #1', "- a: b", "あいう😀", "§"]
for form in (["--format", "ansi"], ["--format", "json", "--section-sign", "S"],
             ["--format", "minimessage", "--section-sign", "S"],
             ["--format", "amp-hex", "--section-sign", "S"]):
    args = ["--stops", "#FF0000,#00FF00,#0000FF", "--space", "oklch", "--frames", "5", *form]
    text = "\n".join(lines) + "\n"
    as_lines = run(args, text).split("\n")[:-1]
    documents = list(yaml.safe_load_all(run([*args, "--frames-as", "yaml"], text)))
    check(documents == [as_lines[i * 5:(i + 1) * 5] for i in range(len(lines))],
          f"YAML frames of {form} read back as the frames")

# The animation in a pseudo-terminal.
frames = 6
args = ["--stops", "#FF0000,#0000FF", "--format", "ansi", "--frames", str(frames), "--", "Hello"]
expected = run(args).split("\n")[:-1]
pid, fd = pty.fork()
if pid == 0:
    os.execv(CLI, [CLI, "--animate", "--fps", "40", *args])
drawn = b""
deadline = time.monotonic() + 30
# Enough frames for two rounds of the loop, then SIGINT.
while drawn.count(b"\x1b[1F") < 2 * frames + 1 and time.monotonic() < deadline:
    if select.select([fd], [], [], 1)[0]:
        drawn += os.read(fd, 65536)
os.kill(pid, signal.SIGINT)
while True:
    try:
        chunk = os.read(fd, 65536)
    except OSError:
        break
    if not chunk:
        break
    drawn += chunk
_, status = os.waitpid(pid, 0)
check(os.WIFSIGNALED(status) and os.WTERMSIG(status) == signal.SIGINT,
      f"--animate ends by the SIGINT it got (status {status})")
out = drawn.decode("utf-8")
check(out.startswith("\x1b[?25l"), "the cursor is hidden first")
check(out.endswith("\x1b[0m\x1b[?25h"), "colours and cursor are put back at the end: %r" % out[-40:])
body = out[len("\x1b[?25l"):-len("\x1b[0m\x1b[?25h")]
shown = [part for part in body.split("\x1b[1F")]
check(len(shown) >= 2 * frames, f"at least two rounds drawn ({len(shown)} frames)")
for k, part in enumerate(shown):
    # The terminal's line discipline turns each line break into CR LF.
    check(part == expected[k % frames] + "\x1b[0m\x1b[K\r\n", f"frame {k} is frame {k % frames} of --frames: {part!r}")
    if failures:
        break

print(f"{0 if failures else 1} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
