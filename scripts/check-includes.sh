#!/usr/bin/env bash
# Fails when an #include of the program's own code points up a layer, between two layers that must not
# see each other, or closes a circle between folders (a feature folder's windows counted apart from its
# logic). The layers are those of docs/architecture.md; the windows of the feature folders are the ones
# CMakeLists.txt names.
# Usage: scripts/check-includes.sh [SOURCE_ROOT]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# Folder, layer and rank, from the bottom. An include may point to a lower rank, or within its own
# layer; a window only to the windows of its own folder.
layers='
solar base 0
compression base 0
seams base 0
database database 1
session logic 2
customers logic 2
pictures logic 2
backup logic 2
update logic 2
legacy logic 2
print logic 2
ui widgets 3
cli tool 4
update/helper tool 4
app app 5'

windows=$(sed -n '/^set(MORVALEN_FEATURE_WINDOWS/,/)/p' CMakeLists.txt | tr ' ()' '\n\n\n' | grep / || true)
folders=$(awk 'NF { print $1 }' <<<"$layers")
files=$(for folder in $folders; do ls "$folder"/*.h "$folder"/*.cpp 2>/dev/null || true; done)

edges=$(mktemp)
trap 'rm -f "$edges"' EXIT

# One line per include: FILE TARGET.
# shellcheck disable=SC2086
grep -H '^#include "[^"]*/[^"]*"' $files | sed 's/:#include "\([^"]*\)".*/ \1/' |
    awk -v layers="$layers" -v windows="$windows" -v edges="$edges" '
        BEGIN {
            n = split(layers, lines, "\n")
            for (i = 1; i <= n; i++)
                if (split(lines[i], f, " ") == 3) { layer[f[1]] = f[2]; rank[f[2]] = f[3] }
            n = split(windows, w, "\n")
            for (i = 1; i <= n; i++) window[w[i]] = 1
            rank["windows"] = 4
        }
        function folder(path) { sub(/\/[^\/]*$/, "", path); return path }
        # A feature folder'"'"'s windows stand apart from its logic, a layer above it.
        function node(path, layer) { return layer == "windows" ? folder(path) ":windows" : folder(path) }
        function layerOf(path,   unit) {
            unit = path; sub(/\.[^.\/]*$/, "", unit)
            return (unit in window) ? "windows" : layer[folder(path)]
        }
        {
            from = layerOf($1); to = layerOf($2)
            if (to == "") next
            if (node($1, from) != node($2, to)) print node($1, from), node($2, to) > edges
            sideways = to == "windows" && from == "windows" && folder($1) != folder($2)
            if ((to != from && rank[to] >= rank[from]) || sideways) {
                print $1 " (" from ") includes " $2 " (" to ")"
                violations++
            }
        }
        END { exit violations > 0 }
    ' && layered=1 || layered=0

loops=$(sort -u "$edges" | tsort 2>&1 >/dev/null || true)
circles=$(grep -c 'input contains a loop' <<<"$loops" || true)
if [ "$circles" -gt 0 ]; then
    echo "circles between folders:"
    sed 's/^tsort: -: input contains a loop:/  circle:/; s/^tsort: /    /' <<<"$loops"
fi
echo "includes across layers: $([ "$layered" = 1 ] && echo none || echo 'see above'); circles between folders: $circles"
[ "$layered" = 1 ] && [ "$circles" -eq 0 ]
