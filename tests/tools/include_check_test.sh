#!/usr/bin/env bash
# The include check on a copy of the sources: the tree as it is passes; an
# include of the window's side planted in any core folder fails it, and so
# does a listed file that no longer includes the window's side.
# Arguments: the source folder, the build's include map, cmake.
set -uo pipefail
src=$1 map=$2 cmake=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cut -d'|' -f1 "$map" | while read -r folder; do
    mkdir -p "$work/$folder"
    cp "$src/$folder"/*.cpp "$src/$folder"/*.h "$work/$folder/" 2>/dev/null
done
failures=0
check() { # expected outcome (pass/fail), expected text, what was done
    local out status
    out=$("$cmake" -DMAP="$map" -DSOURCE_DIR="$work" -DWINDOW_SIDE_DEBTS="$src/cmake/WindowSideIncludes.txt" \
        -DSTAMP="$work/stamp" -P "$src/cmake/CheckIncludes.cmake" 2>&1)
    status=$?
    if [[ $1 == pass && $status -ne 0 ]] || [[ $1 == fail && $status -eq 0 ]] ||
        [[ -n $2 && $out != *"$2"* ]]; then
        echo "FAILED: $3 (expected $1${2:+ naming \"$2\"})"
        echo "$out"
        failures=$((failures + 1))
    else
        echo "ok: $3"
    fi
}
check pass "" "the tree as it is"
for file in encoder/Presets.cpp analysis/VideoAnalysis.cpp jobs/runner/ConsoleLines.cpp \
    audio/rip/RipJob.cpp download/DownloadOutput.cpp list/SupportedFiles.cpp; do
    for header in state/PanelModel.h state/WindowSession.h state/rules/AudioRules.h; do
        cp "$src/$file" "$work/$file"
        sed -i "1i #include \"$header\"" "$work/$file"
        check fail "$file: $header" "$header planted in $file"
        cp "$src/$file" "$work/$file"
    done
done
# A new file of a core folder is held to the rule too.
printf '#include "state/PanelModel.h"\n' >"$work/jobs/Planted.cpp"
check fail "jobs/Planted.cpp: state/PanelModel.h" "a new core file including the panel model"
rm "$work/jobs/Planted.cpp"
# A listed file that was freed of the panel must leave the list.
sed -i '/#include "state\/PanelModel.h"/d' "$work/jobs/archive/ArchiveStep.cpp"
check fail "jobs/archive/ArchiveStep.cpp: includes no window-side header" "a listed file freed of the panel"
exit $((failures > 0))
