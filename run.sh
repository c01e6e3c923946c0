#!/usr/bin/env bash
# Installs what is missing, builds Korvalin and starts it with the given
# files, which it converts at once. Without a display it converts in batch
# mode; with no files and no display it converts a short demo clip.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup-debian.sh >&2

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVALIN_TESTS=OFF >&2
cmake --build build -j"$(nproc)" >&2

files=()
for f in "$@"; do files+=("$(realpath -- "$f")"); done

if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
    exec build/app/korvalin "${files[@]}"
fi
if ((${#files[@]} == 0)); then
    demo="$PWD/build/demo/korvalin-demo.avi"
    mkdir -p "$(dirname "$demo")"
    # Results of earlier demo runs, so this run's result keeps the plain name.
    rm -f "${demo%.avi}".mkv "${demo%.avi}".mp4 "${demo%.avi}".m4v "${demo%.avi}"_??????.*
    ffmpeg -loglevel error -y -f lavfi -i testsrc=duration=5:size=640x360:rate=25 \
        -f lavfi -i sine=frequency=440:duration=5 -c:v mpeg4 -q:v 5 -c:a mp3 "$demo"
    echo "Demo clip: $demo"
    files=("$demo")
fi
status=0
build/app/korvalin --batch "${files[@]}" || status=$?
echo "Run log: $PWD/build/app/log.txt"
exit $status
