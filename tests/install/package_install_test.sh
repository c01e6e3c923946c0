#!/usr/bin/env bash
# The installed form, end to end: checks the package with lintian, extracts
# it into a throw-away root, checks its desktop entry, AppStream metadata,
# manual page and bash completion, then runs the installed program as an
# ordinary user with a fresh home folder and checks that settings, run log
# and results land in the user's XDG folders and nothing under the prefix.
#   package_install_test.sh build/korvalin_VERSION_ARCH.deb VERSION
set -euo pipefail
deb=$(realpath -- "$1")
version=$2

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
step() { echo "-- $*"; }

work=$(mktemp -d /tmp/korvalin-install-test.XXXXXX)
trap 'rm -rf -- "$work"' EXIT
chmod 755 "$work"

step "lintian"
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors"

step "dependencies installed"
depends=$(dpkg-deb -f "$deb" Depends)
IFS=',' read -ra wanted <<<"$depends"
for dep in "${wanted[@]}"; do
    name=$(sed -E 's/^ *([^ (|]+).*/\1/' <<<"$dep")
    dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "ok installed" ||
        fail "dependency $name is not installed"
done

step "extract into a throw-away root"
root=$work/root
dpkg-deb -x "$deb" "$root"
prefix=$root/usr
[[ -L $prefix/bin/korvalin ]] || fail "no /usr/bin/korvalin link"
for f in lib/korvalin/korvalin lib/korvalin/lib/HandBrakeCLI lib/korvalin/lib/youtube-dl \
    lib/korvalin/lib/lame lib/korvalin/lib/ffmpeg lib/korvalin/lib/libmediainfo.so.0 \
    lib/korvalin/lib/presets.json share/applications/korvalin.desktop \
    share/icons/hicolor/scalable/apps/korvalin.svg share/metainfo/org.korvalin.Korvalin.metainfo.xml \
    share/man/man1/korvalin.1.gz share/bash-completion/completions/korvalin \
    share/doc/korvalin/copyright share/doc/korvalin/changelog.gz; do
    [[ -e $prefix/$f ]] || fail "missing /usr/$f"
done

step "desktop entry"
desktop-file-validate "$prefix/share/applications/korvalin.desktop"
entry=$prefix/share/applications/korvalin.desktop
grep -qx 'Exec=korvalin %F' "$entry" || fail "Exec is not 'korvalin %F'"
for type in video/mp4 audio/mpeg application/x-cd-image x-content/video-dvd \
    x-content/video-bluray x-content/audio-cdda; do
    grep -q "^MimeType=.*$type;" "$entry" || fail "MimeType lacks $type"
done

step "AppStream metadata"
appstreamcli validate --no-net "$prefix/share/metainfo/org.korvalin.Korvalin.metainfo.xml"

step "manual page"
warnings=$(zcat "$prefix/share/man/man1/korvalin.1.gz" | LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 2>&1)
[[ -z $warnings ]] || fail "manual page: $warnings"
zcat "$prefix/share/man/man1/korvalin.1.gz" | grep -q 'XDG_CONFIG_HOME/korvalin/kv.ini' ||
    fail "manual page does not name the settings file"

step "bash completion"
completions=$(
    # shellcheck disable=SC1091
    source /usr/share/bash-completion/bash_completion
    # shellcheck disable=SC1090,SC1091
    source "$prefix/share/bash-completion/completions/korvalin"
    COMP_WORDS=(korvalin --ve)
    COMP_CWORD=1
    COMP_LINE="korvalin --ve"
    COMP_POINT=${#COMP_LINE}
    _korvalin korvalin --ve korvalin
    echo "${COMPREPLY[*]}"
)
[[ $completions == --version ]] || fail "completion of --ve gave '$completions'"

step "the installed program, as an ordinary user with a fresh home"
home=$work/home
mkdir -p "$home"
ffmpeg -v error -f lavfi -i sine=frequency=440:duration=2 "$home/tone.wav"
ffmpeg -v error -f lavfi -i testsrc=duration=2:size=320x240:rate=25 \
    -f lavfi -i sine=duration=2 -c:v mpeg4 -c:a mp3 "$home/clip.avi"
VIDEO_FORMAT=PAL ffmpeg -v error -f lavfi -i testsrc=duration=2:size=720x576:rate=25 \
    -f lavfi -i sine=duration=2 -target pal-dvd "$work/dvd.mpg"
VIDEO_FORMAT=PAL dvdauthor -o "$home/HOLIDAY" -t "$work/dvd.mpg" 2>/dev/null
VIDEO_FORMAT=PAL dvdauthor -o "$home/HOLIDAY" -T 2>/dev/null
as_user=()
if ((EUID == 0)); then
    chown -R nobody:nogroup "$home"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
run_installed() {
    (cd "$home" && "${as_user[@]}" env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 \
        "$prefix/bin/korvalin" "$@")
}
listing() { find "$root" -printf '%p %y %s %m %T@\n' | sort; }
before=$(listing)

[[ $(run_installed --version) == "$version" ]] || fail "--version does not print $version"
status=0
run_installed --batch "$home/tone.wav" "$home/clip.avi" || status=$?
log=$home/.local/state/korvalin/log.txt
[[ -f $log ]] || fail "no run log in ~/.local/state/korvalin"
((status == 0)) || fail "korvalin --batch ended with $status; log: $(cat "$log")"
run_installed --batch "$home/HOLIDAY" || fail "the DVD folder was not converted; log: $(cat "$log")"

[[ -f $home/.config/korvalin/kv.ini ]] || fail "no kv.ini in ~/.config/korvalin"
grep -aq " Home: installed; settings in $home/.config/korvalin/" "$log" ||
    fail "the run log does not name the installed home"
[[ -s $home/Music/Korvalin/tone.mp3 ]] || fail "no ~/Music/Korvalin/tone.mp3: $(ls -R "$home")"
ls "$home"/clip.m* >/dev/null 2>&1 || fail "the film of clip.avi is not beside it: $(ls "$home")"
ls "$home"/Videos/Korvalin/HOLIDAY.* >/dev/null 2>&1 ||
    fail "the DVD's film is not in ~/Videos/Korvalin: $(ls -R "$home/Videos" 2>&1)"
[[ $(stat -c %a "$home/.config/korvalin") == 700 ]] || fail "the settings folder is not private"
[[ ! -e $home/downloads ]] || fail "a downloads folder was made in the home folder"

after=$(listing)
[[ $before == "$after" ]] || fail "the run changed files under the prefix: $(diff <(echo "$before") <(echo "$after"))"
echo "package install test: passed"
