#!/usr/bin/env bash
# A library planted in the folder a user works in is never loaded: kirumeo-cli runs from a
# folder that holds a fake libicuuc.so.72 (the first library it needs), gives the right
# markup, and the fake's code never runs. Then the loader resolves every library that the
# programs and the preview module need from a folder that holds a fake under each of their
# names, and none resolves into it.
#
# Environment: KIRUMEO_CLI, KIRUMEO_PLANTED_LIBRARY (planted.c built), KIRUMEO_ELF_FILES (the
# programs and the module, separated by ':').
set -euo pipefail

fail() { echo "FAILED: $*" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kirumeo-planted.XXXXXX")
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
planted=$work/shared
mkdir -m 755 "$planted"
marker=$work/marker

cp "$KIRUMEO_PLANTED_LIBRARY" "$planted/libicuuc.so.72"
output=$(cd "$planted" && KIRUMEO_PLANTED_MARKER=$marker "$KIRUMEO_CLI" ab) ||
    fail "kirumeo-cli failed in a folder with a planted libicuuc.so.72"
[ ! -e "$marker" ] || fail "the planted libicuuc.so.72 ran inside kirumeo-cli: $(cat "$marker")"
[ "$output" = '<FONT color="#FFFFFF">a</FONT><FONT color="#FFFFFF">b</FONT>' ] ||
    fail "kirumeo-cli gave '$output'"

IFS=: read -r -a elf_files <<<"$KIRUMEO_ELF_FILES"
for file in "${elf_files[@]}"; do
    while read -r name; do
        cp "$KIRUMEO_PLANTED_LIBRARY" "$planted/$name"
    done < <(readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
done
for file in "${elf_files[@]}"; do
    # ldd only resolves: nothing planted runs.
    resolved=$(cd "$planted" && ldd "$file") || fail "ldd $file failed"
    # Each library found by an absolute path outside the working folder; one found through
    # an empty search path entry shows with its bare name.
    while read -r name arrow target _; do
        [[ $name == linux-vdso.so.* ]] && continue
        [ "$arrow" = "=>" ] || target=$name
        if [[ $target != /* || $target == "$planted"/* ]]; then
            echo "$resolved" >&2
            fail "$file takes $name from '$target', not from the system's folders"
        fi
    done <<<"$resolved"
done
echo "no planted library was used by ${#elf_files[@]} programs and modules"
