#!/usr/bin/env bash
# The two Debian packages that scripts/package makes from the build tree this test runs in
# (kirumeo-cli and kirumeo), made under a umask of 077: their names, control fields, modes and
# file lists, lintian, one version spelling, the metadata, desktop entry and manual pages they
# hold, and then both programs run out of the tree that `dpkg-deb -x` unpacks, as an ordinary
# user with a HOME of its own: kirumeo-cli on a line, and kirumeo under Xvfb from start to
# close, which must keep its settings in that user's configuration folder and write nothing
# into the unpacked tree.
#
# Environment: KIRUMEO_SOURCE_DIR (the sources), KIRUMEO_BUILD_DIR (the built tree),
# KIRUMEO_PACKAGE_VERSION (the project's version), KIRUMEO_APPSTREAM_ID, E2E_ARTIFACTS (the
# build log and failure screenshots).
source "$KIRUMEO_SOURCE_DIR/tests/e2e/lib.sh"

trap e2e_cleanup EXIT
mkdir -p "$E2E_ARTIFACTS"
E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/kirumeo-package.XXXXXX")
chmod 755 "$E2E_DIR"
work=$E2E_DIR

# The packages, from the built tree, put into $work; a strict umask must change nothing.
e2e_log "making the packages (log: $E2E_ARTIFACTS/package.log)"
if ! (umask 077 && "$KIRUMEO_SOURCE_DIR/scripts/package" --build-dir "$KIRUMEO_BUILD_DIR" \
    --output-dir "$work") >"$E2E_ARTIFACTS/package.log" 2>&1; then
    tail -n 40 "$E2E_ARTIFACTS/package.log" >&2
    e2e_fail "scripts/package failed"
fi
version=$KIRUMEO_PACKAGE_VERSION
arch=$(dpkg --print-architecture)
cli_deb=$work/kirumeo-cli_${version}_$arch.deb
desktop_deb=$work/kirumeo_${version}_$arch.deb
for deb in "$cli_deb" "$desktop_deb"; do
    [ -f "$deb" ] || e2e_fail "no $(basename "$deb") from scripts/package: $(ls "$work")"
done

# Control fields. The libraries in Depends come from dpkg-shlibdeps, with their versions; the
# command line needs no Qt.
field() { dpkg-deb --field "$1" "$2"; }
[ "$(field "$cli_deb" Package)" = kirumeo-cli ] || e2e_fail "Package: $(field "$cli_deb" Package)"
[ "$(field "$desktop_deb" Package)" = kirumeo ] || e2e_fail "Package: $(field "$desktop_deb" Package)"
check_depends() {
    local deb=$1 depends dependency
    shift
    depends=$(field "$deb" Depends)
    e2e_log "$(basename "$deb") Depends: $depends"
    for dependency in "$@"; do
        [[ ", $depends," == *", $dependency"* ]] || e2e_fail "$(basename "$deb"): Depends has no '$dependency'"
    done
}
check_depends "$cli_deb" 'libc6 (>= ' 'libicu72 (>= ' 'libstdc++6 (>= '
[[ $(field "$cli_deb" Depends) != *qt* ]] || e2e_fail "kirumeo-cli depends on Qt"
check_depends "$desktop_deb" 'libc6 (>= ' 'libqt6widgets6 (>= ' 'libqt6webenginewidgets6 (>= ' \
    'libstdc++6 (>= ' qt6-qpa-plugins 'fonts-ipafont-gothic | fonts-noto-cjk | fonts-vlgothic'
for deb in "$cli_deb" "$desktop_deb"; do
    [ "$(field "$deb" Version)" = "$version" ] || e2e_fail "Version: $(field "$deb" Version)"
    description=$(field "$deb" Description)
    for word in gradient BBCode OKLab; do
        [[ $description == *"$word"* ]] || e2e_fail "$(basename "$deb"): the description does not mention $word"
    done
    # The ar members (the umask must not reach their modes).
    while read -r mode _ _ _ _ _ _ _ member; do
        [ "$mode" = rw-r--r-- ] || e2e_fail "$(basename "$deb"): member $member has mode $mode"
    done < <(ar tv "$deb")
done

# The file lists: what must be there, and nothing outside the folders an installed program
# uses; files rw-r--r-- or rwxr-xr-x, folders rwxr-xr-x, all root's.
list_files() {
    local deb=$1 line mode owner path
    mapfile -t listing < <(dpkg-deb --contents "$deb")
    for line in "${listing[@]}"; do
        read -r mode owner _ _ _ path _ <<<"$line"
        path=${path#./}
        [ "$owner" = root/root ] || e2e_fail "$path belongs to $owner, not root/root"
        case $mode in
        drwxr-xr-x) continue ;;
        -rw-r--r-- | -rwxr-xr-x) ;;
        *) e2e_fail "$(basename "$deb"): $path has mode $mode" ;;
        esac
        printf '%s\n' "$path"
    done
}
mapfile -t cli_files < <(list_files "$cli_deb")
mapfile -t desktop_files < <(list_files "$desktop_deb")
e2e_log "kirumeo-cli files:"
printf '    %s\n' "${cli_files[@]}"
e2e_log "kirumeo files:"
printf '    %s\n' "${desktop_files[@]}"
for path in "${cli_files[@]}"; do
    [[ $path =~ ^usr/(bin/kirumeo-cli|share/(man/man1/kirumeo-cli\.1\.gz|bash-completion/completions/kirumeo-cli|zsh/vendor-completions/_kirumeo-cli|fish/vendor_completions\.d/kirumeo-cli\.fish|doc/kirumeo-cli/.+))$ ]] ||
        e2e_fail "kirumeo-cli holds $path, which is not the command line's"
done
for path in "${desktop_files[@]}"; do
    [[ $path =~ ^usr/(bin/kirumeo|lib/.+|share/(applications|icons/hicolor|man/man1|metainfo|doc/kirumeo|kirumeo)/.+)$ ]] ||
        e2e_fail "kirumeo holds $path, outside the folders of an installed program"
    [[ $path == *kirumeo-cli* ]] && e2e_fail "kirumeo holds the command line's $path"
    [[ $path =~ (\.a|\.cmake|\.pc|\.h)$ ]] && e2e_fail "kirumeo holds a build file: $path"
done
for path in usr/bin/kirumeo-cli usr/share/man/man1/kirumeo-cli.1.gz \
    usr/share/bash-completion/completions/kirumeo-cli usr/share/zsh/vendor-completions/_kirumeo-cli \
    usr/share/fish/vendor_completions.d/kirumeo-cli.fish \
    usr/share/doc/kirumeo-cli/{copyright,changelog.gz}; do
    [[ " ${cli_files[*]} " == *" $path "* ]] || e2e_fail "kirumeo-cli has no $path"
done
for path in usr/bin/kirumeo usr/share/applications/kirumeo.desktop \
    usr/share/icons/hicolor/{16x16,32x32,48x48,256x256}/apps/kirumeo.png \
    usr/share/man/man1/kirumeo.1.gz "usr/share/metainfo/$KIRUMEO_APPSTREAM_ID.metainfo.xml" \
    usr/share/doc/kirumeo/{copyright,changelog.gz,README.md.gz} usr/share/kirumeo/README \
    "usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/kirumeo/kirumeo-preview.so"; do
    [[ " ${desktop_files[*]} " == *" $path "* ]] || e2e_fail "kirumeo has no $path"
done

# lintian: no error and no warning; its notes are shown.
for deb in "$cli_deb" "$desktop_deb"; do
    lintian_status=0
    lintian_output=$(lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb" 2>&1) ||
        lintian_status=$?
    e2e_log "lintian $(basename "$deb") (status $lintian_status):"
    grep -v '^running with root privileges' <<<"$lintian_output" | sed 's/^/    /' >&2 || true
    [ "$lintian_status" -eq 0 ] || e2e_fail "lintian reports errors or warnings"
done

root=$work/root
dpkg-deb -x "$cli_deb" "$root"
dpkg-deb -x "$desktop_deb" "$root"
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

# The Japanese texts of the metadata have no blank between two Japanese characters (a line
# break inside a paragraph shows as one).
python3 - "$metainfo" <<'PY' || e2e_fail "the metadata's Japanese text has stray blanks"
import re, sys, xml.etree.ElementTree as ET
lang = "{http://www.w3.org/XML/1998/namespace}lang"
wide = "[\u3000-\u30ff\u4e00-\u9fff\uff00-\uffef]"
bad = [t for e in ET.parse(sys.argv[1]).iter() if e.get(lang) == "ja"
       for t in [" ".join("".join(e.itertext()).split())] if re.search(wide + " " + wide, t)]
for t in bad:
    print("stray blank in:", t, file=sys.stderr)
sys.exit(1 if bad else 0)
PY

# The manual pages format without a warning under man and mandoc, and kirumeo-cli(1) names
# every option of kirumeo-cli --help.
for page in kirumeo kirumeo-cli; do
    warnings=$(LC_ALL=C.UTF-8 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || e2e_fail "man $page: $warnings"
    warnings=$(mandoc -T lint "$root/usr/share/man/man1/$page.1.gz" 2>&1) ||
        e2e_fail "mandoc -T lint $page: $warnings"
    [ -z "$warnings" ] || e2e_fail "mandoc -T lint $page: $warnings"
    for section in NAME SYNOPSIS DESCRIPTION 'EXIT STATUS' BUGS 'SEE ALSO'; do
        zgrep -qx "\.SH \"\?$section\"\?" "$root/usr/share/man/man1/$page.1.gz" ||
            e2e_fail "$page(1) has no $section section"
    done
done

# One version spelling: the packages, --version of both programs, both manual pages, the
# metadata's release and the changelog.
for program in kirumeo-cli kirumeo; do
    first=$(env -u DISPLAY "$root/usr/bin/$program" --version | head -n 1)
    [ "$first" = "$program (Kirumeo) $version" ] || e2e_fail "$program --version: $first"
done
for page in kirumeo kirumeo-cli; do
    zgrep -q "^\.TH .* \"Kirumeo $version\" " "$root/usr/share/man/man1/$page.1.gz" ||
        e2e_fail "$page(1) does not say Kirumeo $version"
done
grep -qF "<release version=\"$version\"" "$metainfo" || e2e_fail "the metadata's release is not $version"
for doc in kirumeo kirumeo-cli; do
    zcat "$root/usr/share/doc/$doc/changelog.gz" | head -n 1 | grep -qF "kirumeo ($version) " ||
        e2e_fail "the changelog of $doc does not start with $version"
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

e2e_start_xvfb

settings=$home/.config/kirumeo/velgrin.ini
E2E_APP_LOG=$work/app.log
(cd "$home" && exec env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 \
    XDG_RUNTIME_DIR="$home/runtime" DISPLAY="$DISPLAY" "${runner[@]}" "$root/usr/bin/kirumeo") \
    >"$E2E_APP_LOG" 2>&1 &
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
