#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks it the way Debian and the
# desktops read it:
#   check-package.sh <build folder>
# The package is made in <build folder>/packaging-check (never where `make package` puts
# it), unpacked there, and checked with dpkg-deb, desktop-file-validate, appstreamcli,
# update-mime-database and lintian. Exit code 77 (skipped, for CTest) when one of these
# tools is missing; scripts/setup.sh installs them all.
set -u

if [ $# -ne 1 ]; then
    echo "usage: $0 <build folder>" >&2
    exit 2
fi
build_dir=$(cd "$1" && pwd) || exit 2
work=$build_dir/packaging-check

# The type that the program's own file association declares for "*.qks" (see
# core/platform/SystemIntegration_unix.cpp, and packaged_mime_type_test.cpp, which holds
# the MIME package to it): the desktop entry and the AppStream data must name the same one.
readonly settings_type=application/x-quillarc-settings
readonly desktop_file=usr/share/applications/com.tevrano.Quillarc.desktop
readonly metainfo_file=usr/share/metainfo/com.tevrano.Quillarc.metainfo.xml
readonly mime_file=usr/share/mime/packages/quillarc.xml

skip() {
    echo "SKIPPED: $*"
    exit 77
}

for tool in cpack dpkg dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli xmllint \
    update-mime-database lintian file man; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (scripts/setup.sh installs it)"
done
[ -f "$build_dir/CPackConfig.cmake" ] || skip "$build_dir was not configured for packaging"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

rm -rf "$work"
mkdir -p "$work/home" "$work/root"
if ! cpack --config "$build_dir/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    echo "FAIL: cpack could not build the package"
    exit 1
fi
debs=("$work"/cpack/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "FAIL: cpack made no single .deb: ${debs[*]}"
    exit 1
fi
deb=${debs[0]}
echo "== $(basename "$deb")"
dpkg-deb -x "$deb" "$work/root" || exit 1
root=$work/root

# --- The program in the package: stripped, and it runs and tells the package's version.
# "quillarc" answers the command line itself; the internal window program, which it finds in
# /usr/libexec/quillarc, opens the window.
version=$(dpkg-deb -f "$deb" Version)
for program in usr/bin/quillarc usr/libexec/quillarc/quillarc-window; do
    case $(file -b "$root/$program") in
        *ELF*", stripped"*) ;;
        *) fail "$program is not a stripped executable: $(file -b "$root/$program")" ;;
    esac
done
run_program() {
    # A program that does not know the option would open its window: the time limit ends that.
    HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
        QT_QPA_PLATFORM=offscreen timeout 30 "$root/usr/bin/quillarc" "$@" 2>&1
}
reported=$(run_program --version)
[ "$reported" = "Quillarc $version" ] ||
    fail "the packaged program reports '$reported', the package is version $version"

# --- The installed program starts both ways. A batch run prints passwords without a display
# and without loading the toolkit.
passwords=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME=$work/home \
    XDG_CONFIG_HOME=$work/home/.config LD_DEBUG=libs LD_DEBUG_OUTPUT=$work/loader \
    timeout 30 "$root/usr/bin/quillarc" -batch count=3 length=12 2>&1)
[ "$(grep -cxE '.{12}' <<<"$passwords")" = 3 ] && [ "$(wc -l <<<"$passwords")" = 3 ] ||
    fail "the packaged program does not print three passwords in batch mode: $passwords"
! grep -qs libQt6 "$work"/loader.* || fail "a batch run of the packaged program loads the toolkit"
# Any other start reaches the window program, here on the offscreen platform.
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
    XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=offscreen "$root/usr/bin/quillarc" >"$work/window.log" 2>&1 &
window_pid=$!
window_program=$(readlink -f "$root/usr/libexec/quillarc/quillarc-window")
running=
for _ in $(seq 300); do
    running=$(readlink "/proc/$window_pid/exe")
    [ "$running" = "$window_program" ] && break
    sleep 0.1
done
kill "$window_pid" 2>/dev/null
wait "$window_pid" 2>/dev/null
[ "$running" = "$window_program" ] ||
    fail "a window start of the packaged program runs '$running', not the window program: $(cat "$work/window.log")"

# --- The manual page, in English and in each language of the program (where man looks for the
# language of the locale): formats without a warning, and documents every option that --help
# names in the same language.
readonly manual_languages="de es fr pl ru zh_CN"
for language in "" $manual_languages; do
    manual_page=$root/usr/share/man/${language:+$language/}man1/quillarc.1.gz
    if [ ! -f "$manual_page" ]; then
        fail "the package has no manual page in ${language:-English}"
        continue
    fi
    # Formatted as lintian does it, keeping only what groff says.
    man_warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
        man --warnings -E UTF-8 -l -Tutf8 -Z "$manual_page" 2>&1 >/dev/null)
    [ -z "$man_warnings" ] || fail "the ${language:-English} manual page formats with warnings: $man_warnings"
    manual=$(LC_ALL=C.UTF-8 MANWIDTH=1000 man -E UTF-8 -P cat -l "$manual_page" 2>/dev/null)
    # LANGUAGE comes first in the program's choice of its language; "" is English.
    help_options=$(LANGUAGE=${language:-en} run_program --help |
        grep -oE -- '(^|[[ ,])(--?[a-z][a-z0-9]*|[a-z]+=)' | tr -d '[ ,' | sort -u)
    [ -n "$help_options" ] || fail "quillarc --help names no option in ${language:-English}"
    for option in $help_options; do
        grep -qF -- "$option" <<<"$manual" || fail "the ${language:-English} manual page does not document $option"
    done
done

# --- Control fields. Dependencies come from dpkg-shlibdeps, so the libraries the program
# links must be there with versions.
expect_field() {
    local actual
    actual=$(dpkg-deb -f "$deb" "$1")
    [ "$actual" = "$2" ] || fail "control field $1 is '$actual', expected '$2'"
}
expect_field Package quillarc
expect_field Section utils
expect_field Priority optional
expect_field Architecture "$(dpkg --print-architecture)"
expect_field Maintainer "Tevrano <support@tevrano.com>"
expect_field Homepage https://www.tevrano.com/quillarc
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 libc6; do
    [[ ", $depends" =~ ", $library (>= "[^\)]+")" ]] || fail "Depends lacks a versioned $library: $depends"
done

# --- Maintainer scripts: only the postrm, executable, plain sh; what its purge removes is
# tested against the program's own entries by autostart_purge_test.cpp.
mkdir -p "$work/control"
dpkg-deb -e "$deb" "$work/control" || fail "dpkg-deb cannot extract the control archive"
for script in preinst postinst prerm; do
    [ ! -e "$work/control/$script" ] || fail "the package has a $script"
done
[ "$(stat -c %a "$work/control/postrm" 2>/dev/null)" = 755 ] || fail "the postrm is missing or not mode 755"
sh -n "$work/control/postrm" || fail "the postrm is not valid sh"

# --- Contents: exactly these files, owned by root, with the usual modes.
expected_files=$(sort <<LIST
usr/bin/quillarc
usr/libexec/quillarc/quillarc-window
$desktop_file
$metainfo_file
$mime_file
usr/share/icons/hicolor/16x16/apps/quillarc.png
usr/share/icons/hicolor/24x24/apps/quillarc.png
usr/share/icons/hicolor/32x32/apps/quillarc.png
usr/share/icons/hicolor/48x48/apps/quillarc.png
usr/share/icons/hicolor/64x64/apps/quillarc.png
usr/share/icons/hicolor/128x128/apps/quillarc.png
usr/share/icons/hicolor/256x256/apps/quillarc.png
usr/share/icons/hicolor/scalable/apps/quillarc.svg
usr/share/man/man1/quillarc.1.gz
usr/share/man/de/man1/quillarc.1.gz
usr/share/man/es/man1/quillarc.1.gz
usr/share/man/fr/man1/quillarc.1.gz
usr/share/man/pl/man1/quillarc.1.gz
usr/share/man/ru/man1/quillarc.1.gz
usr/share/man/zh_CN/man1/quillarc.1.gz
usr/share/bash-completion/completions/quillarc
usr/share/zsh/vendor-completions/_quillarc
usr/share/fish/vendor_completions.d/quillarc.fish
usr/share/doc/quillarc/copyright
usr/share/doc/quillarc/changelog.gz
LIST
)
listing=$(dpkg-deb -c "$deb")
actual_files=$(awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' <<<"$listing" | sort)
if [ "$actual_files" != "$expected_files" ]; then
    fail "the package holds other files than expected:"
    diff <(echo "$expected_files") <(echo "$actual_files") | sed -n 's/^[<>] /    &/p'
fi
while read -r mode owner _ _ _ path _; do
    [ "$owner" = root/root ] || fail "$path is owned by $owner"
    case $mode:$path in
        d*) wanted=drwxr-xr-x ;;
        *:./usr/bin/quillarc | *:./usr/libexec/quillarc/quillarc-window) wanted=-rwxr-xr-x ;;
        *) wanted=-rw-r--r-- ;;
    esac
    [ "$mode" = "$wanted" ] || fail "$path has mode $mode, expected $wanted"
done <<<"$listing"
for size in 16 24 32 48 64 128 256; do
    case $(file -b "$root/usr/share/icons/hicolor/${size}x${size}/apps/quillarc.png") in
        "PNG image data, $size x $size,"*) ;;
        *) fail "the ${size}x${size} icon is not a $size x $size PNG" ;;
    esac
done

# --- The desktop entry: valid, and it opens settings files with the program.
desktop_file_validate_output=$(desktop-file-validate "$root/$desktop_file" 2>&1) ||
    fail "desktop-file-validate refuses the desktop entry"
[ -z "$desktop_file_validate_output" ] || echo "$desktop_file_validate_output"
desktop_value() {
    sed -n "s/^$1=//p" "$root/$desktop_file"
}
[ "$(desktop_value Exec)" = "quillarc %f" ] || fail "the desktop entry runs '$(desktop_value Exec)'"
[ "$(desktop_value MimeType)" = "$settings_type;" ] ||
    fail "the desktop entry opens '$(desktop_value MimeType)', expected $settings_type"

# --- AppStream: the metadata with its desktop entry, as a software centre reads the tree.
appstream_output=$(appstreamcli validate-tree --no-net "$root" 2>&1) ||
    fail "appstreamcli does not accept the AppStream data"
echo "$appstream_output"
metainfo_value() {
    xmllint --xpath "$1" "$root/$metainfo_file" 2>/dev/null
}
[ "$(metainfo_value 'string(/component/releases/release[1]/@version)')" = "$version" ] ||
    fail "the newest AppStream release is not the package version $version"
[ "$(metainfo_value 'string(/component/provides/mediatype)')" = "$settings_type" ] ||
    fail "the AppStream data does not provide $settings_type"
for language in en de es fr pl ru zh_CN; do
    [ "$(metainfo_value "count(/component/languages/lang[text()='$language'])")" = 1 ] ||
        fail "the AppStream data does not list the language $language"
done

# --- The MIME type: compiled as the desktop does, "*.qks" files get our type.
xmllint --noout "$root/$mime_file" || fail "the MIME package is not well-formed XML"
mkdir -p "$work/share/mime/packages"
cp "$root/$mime_file" "$work/share/mime/packages/"
mime_errors=$(XDG_DATA_HOME=$work/home/.local/share XDG_DATA_DIRS=$work/share \
    update-mime-database "$work/share/mime" 2>&1) || fail "update-mime-database failed"
[ -z "$mime_errors" ] || fail "update-mime-database complains: $mime_errors"
grep -qx "[0-9]*:$settings_type:\*\.qks" "$work/share/mime/globs2" ||
    fail "the compiled MIME database does not give *.qks the type $settings_type"

# --- lintian: no error. Its warnings and infos are printed for whoever reads the log.
lintian_output=$(lintian --display-info --fail-on error "$deb" 2>&1)
lintian_status=$?
grep -v '^running with root privileges' <<<"$lintian_output"
[ $lintian_status -eq 0 ] || fail "lintian reports errors"

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "The package $(basename "$deb") passed every check."
