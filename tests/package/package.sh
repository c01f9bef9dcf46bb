#!/usr/bin/env bash
# The Debian package from scripts/package: its name, control fields and file list, lintian,
# the metadata, desktop entry and manual pages it holds, and then both programs run out of the
# tree that `dpkg-deb -x` unpacks, as an ordinary user with a HOME of its own: kirumeo-cli on
# a line, and kirumeo under Xvfb from start to close, which must keep its settings in that
# user's configuration folder and write nothing into the unpacked tree.
#
# Environment: KIRUMEO_SOURCE_DIR (the sources), KIRUMEO_PACKAGE_VERSION (the project's
# version), KIRUMEO_APPSTREAM_ID, E2E_ARTIFACTS (the build log and failure screenshots).
source "$KIRUMEO_SOURCE_DIR/tests/e2e/lib.sh"

trap e2e_cleanup EXIT
mkdir -p "$E2E_ARTIFACTS"
E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/kirumeo-package.XXXXXX")
chmod 755 "$E2E_DIR"
work=$E2E_DIR

# The package, built in build-package/ (where scripts/package builds), put into $work.
e2e_log "building the package (log: $E2E_ARTIFACTS/package.log)"
if ! "$KIRUMEO_SOURCE_DIR/scripts/package" --output-dir "$work" >"$E2E_ARTIFACTS/package.log" 2>&1; then
    tail -n 40 "$E2E_ARTIFACTS/package.log" >&2
    e2e_fail "scripts/package failed"
fi
deb=$work/kirumeo_${KIRUMEO_PACKAGE_VERSION}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || e2e_fail "no $(basename "$deb") from scripts/package: $(ls "$work")"

# Control fields. The libraries in Depends come from dpkg-shlibdeps, with their versions.
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = kirumeo ] || e2e_fail "Package: $(field Package)"
[ "$(field Version)" = "$KIRUMEO_PACKAGE_VERSION" ] || e2e_fail "Version: $(field Version)"
depends=$(field Depends)
e2e_log "Depends: $depends"
for dependency in 'libc6 (>= ' 'libqt6widgets6 (>= ' 'libqt6webenginewidgets6 (>= ' \
    'libstdc++6 (>= ' qt6-qpa-plugins; do
    [[ ", $depends," == *", $dependency"* ]] || e2e_fail "Depends has no '$dependency'"
done

# The file list: what must be there, and nothing outside the folders an installed program
# uses (the programs, the library folder, and the shared data of the desktop).
mapfile -t listing < <(dpkg-deb --contents "$deb")
files=()
for line in "${listing[@]}"; do
    read -r mode owner _ _ _ path _ <<<"$line"
    path=${path#./}
    [ "$owner" = root/root ] || e2e_fail "$path belongs to $owner, not root/root"
    [ "${mode:0:1}" = d ] && continue
    files+=("$path")
    [[ $path =~ ^usr/(bin/kirumeo(-cli)?|lib/.+|share/(applications|icons/hicolor|man/man1|metainfo|bash-completion/completions|doc/kirumeo|kirumeo)/.+)$ ]] ||
        e2e_fail "the package holds $path, outside the folders of an installed program"
    [[ $path =~ (\.a|\.cmake|\.pc|\.h)$ ]] && e2e_fail "the package holds a build file: $path"
done
e2e_log "files:"
printf '    %s\n' "${files[@]}"
for path in usr/bin/kirumeo usr/bin/kirumeo-cli usr/share/applications/kirumeo.desktop \
    usr/share/icons/hicolor/{16x16,32x32,48x48,256x256}/apps/kirumeo.png \
    usr/share/man/man1/kirumeo.1.gz usr/share/man/man1/kirumeo-cli.1.gz \
    "usr/share/metainfo/$KIRUMEO_APPSTREAM_ID.metainfo.xml" \
    usr/share/bash-completion/completions/kirumeo-cli \
    usr/share/doc/kirumeo/{copyright,changelog.gz,README.md.gz} usr/share/kirumeo/README \
    "usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/kirumeo/kirumeo-preview.so"; do
    [[ " ${files[*]} " == *" $path "* ]] || e2e_fail "the package has no $path"
done

# lintian: no error and no warning; its notes are shown.
lintian_status=0
lintian_output=$(lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb" 2>&1) ||
    lintian_status=$?
e2e_log "lintian (status $lintian_status):"
grep -v '^running with root privileges' <<<"$lintian_output" | sed 's/^/    /' >&2 || true
[ "$lintian_status" -eq 0 ] || e2e_fail "lintian reports errors or warnings"

root=$work/root
dpkg-deb -x "$deb" "$root"
# No packaged program or module carries a library search path: an empty or relative entry
# would let another user's library in.
bash "$KIRUMEO_SOURCE_DIR/tests/security/elf-search-paths.sh" --none "$root" >&2 ||
    e2e_fail "a packaged ELF file has a library search path"

metainfo=$root/usr/share/metainfo/$KIRUMEO_APPSTREAM_ID.metainfo.xml
appstreamcli validate --no-net "$metainfo" >&2 || e2e_fail "the AppStream metadata is not valid"
grep -qF '<launchable type="desktop-id">kirumeo.desktop</launchable>' "$metainfo" ||
    e2e_fail "the metadata does not name the desktop entry kirumeo.desktop"
grep -q '<image>https\?://[^<]*/docs/main-window\.png</image>' "$metainfo" ||
    e2e_fail "the metadata's screenshot is not the README's main-window picture"
[ -f "$KIRUMEO_SOURCE_DIR/docs/main-window.png" ] || e2e_fail "docs/main-window.png is missing"
desktop-file-validate "$root/usr/share/applications/kirumeo.desktop" >&2 ||
    e2e_fail "the desktop entry is not valid"

# The manual pages format without a warning, and kirumeo-cli(1) names every option of
# kirumeo-cli --help.
for page in kirumeo kirumeo-cli; do
    warnings=$(LC_ALL=C.UTF-8 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || e2e_fail "man $page: $warnings"
done
cli_page=$(LC_ALL=C MANWIDTH=200 man -l "$root/usr/share/man/man1/kirumeo-cli.1.gz" 2>/dev/null)
for option in $("$root/usr/bin/kirumeo-cli" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -qF -- "$option" <<<"$cli_page" || e2e_fail "kirumeo-cli(1) does not name $option"
done
bash -c "source '$root/usr/share/bash-completion/completions/kirumeo-cli' && complete -p kirumeo-cli" \
    >/dev/null || e2e_fail "the installed completion does not register for kirumeo-cli"

# Both programs as an ordinary user with a HOME of its own and no XDG folders set: as root,
# nobody, through setpriv. The unpacked tree belongs to that user, so the program's folder is
# writable by it, as /usr/bin is when root runs the installed program: only recognising the
# installed layout keeps the files out of it.
home=$work/home
runner=()
if [ "$(id -u)" -eq 0 ]; then
    runner=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups --)
    chown -R nobody:"$(id -gn nobody)" "$root"
fi
mkdir -m 700 "$home" "$home/runtime"
[ ${#runner[@]} -eq 0 ] || chown -R nobody:"$(id -gn nobody)" "$home"
as_user() {
    env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 XDG_RUNTIME_DIR="$home/runtime" \
        ${DISPLAY:+DISPLAY="$DISPLAY"} "${runner[@]}" "$@"
}

snapshot() {
    (cd "$root" && find . -printf '%y %m %s %p\n' | sort && find . -type f -exec md5sum {} + | sort -k 2)
}
before=$(snapshot)

got=$(cd "$home" && as_user "$root/usr/bin/kirumeo-cli" --first '#FF0000' --last '#0000FF' ab)
[ "$got" = '<FONT color="#7F007F">a</FONT><FONT color="#0000FF">b</FONT>' ] ||
    e2e_fail "kirumeo-cli wrote '$got'"
got=$(cd "$home" && printf 'x\n' | as_user "$root/usr/bin/kirumeo-cli" --size 5)
[ "$got" = '<FONT size="5"><FONT color="#FFFFFF">x</FONT></FONT>' ] ||
    e2e_fail "kirumeo-cli wrote '$got' for a line of standard input"

fifo=$work/displayfd
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -ac 3>"$fifo" >"$work/xvfb.log" 2>&1 &
E2E_XVFB_PID=$!
read -r -t "$E2E_TIMEOUT" number <"$fifo" || e2e_fail "Xvfb did not start"
export DISPLAY=:$number

settings=$home/.config/kirumeo/velgrin.ini
(cd "$home" && exec env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 \
    XDG_RUNTIME_DIR="$home/runtime" DISPLAY="$DISPLAY" "${runner[@]}" "$root/usr/bin/kirumeo") \
    >"$work/app.log" 2>&1 &
E2E_APP_PID=$!
main=$(e2e_wait_window Kirumeo)
# The settings are loaded, and written when missing, before the window is shown.
if [ ! -f "$settings" ]; then
    diff <(printf '%s\n' "$before") <(snapshot) >&2 || true
    e2e_fail "no settings file in $settings once the window was shown"
fi
e2e_close_box "$main"
e2e_wait_exit
e2e_expect_line "$settings" "[PREF]"
e2e_expect_line "$settings" "clrbarshow=1"

if ! diff <(printf '%s\n' "$before") <(snapshot) >&2; then
    e2e_fail "the programs wrote into the unpacked tree (above: before < > after)"
fi
e2e_pass
