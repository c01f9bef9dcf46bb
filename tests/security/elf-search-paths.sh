#!/usr/bin/env bash
# Fails when an ELF file under the folders given carries a run-time library search path
# (RUNPATH or RPATH) that another user could supply a library through: an empty entry (the
# loader reads it as the current folder), a relative one, or one with $ORIGIN (the file's own
# folder, wherever it was copied). With --none, any entry at all fails: an installed program
# finds every library in the system's folders.
#
# Usage: elf-search-paths.sh [--none] FOLDER...
set -euo pipefail

none=false
if [ "${1:-}" = --none ]; then
    none=true
    shift
fi
[ $# -gt 0 ] || { echo "usage: $0 [--none] FOLDER..." >&2; exit 2; }

checked=0 bad=0
while IFS= read -r -d '' file; do
    # ELF files only (executables, libraries, modules), by their first four bytes.
    [ "$(head -c 4 "$file" | od -An -tx1 | tr -d ' \n')" = 7f454c46 ] || continue
    # A static executable has no dynamic section.
    dynamic=$(readelf -d "$file" 2>/dev/null) || continue
    [ -n "$dynamic" ] || continue
    checked=$((checked + 1))
    while IFS= read -r line; do
        [[ $line =~ \((RUNPATH|RPATH)\).*\[(.*)\]$ ]] || continue
        tag=${BASH_REMATCH[1]} value=${BASH_REMATCH[2]}
        if $none; then
            echo "$file: $tag [$value]: an installed file needs none" >&2
            bad=$((bad + 1))
            continue
        fi
        # Split on ':' keeping empty entries (a leading, trailing or doubled colon).
        mapfile -t entries < <(printf '%s\n' "$value" | tr ':' '\n')
        for entry in "${entries[@]}"; do
            if [[ $entry != /* || $entry == *ORIGIN* ]]; then
                echo "$file: $tag [$value] has the entry '$entry'" >&2
                bad=$((bad + 1))
                break
            fi
        done
    done <<<"$dynamic"
done < <(find "$@" -type f \( -perm -u+x -o -name '*.so' -o -name '*.so.*' \) -print0)

echo "checked $checked ELF files with a dynamic section, $bad with a bad search path"
[ "$checked" -gt 0 ] || { echo "no ELF file found under $*" >&2; exit 1; }
[ "$bad" -eq 0 ]
