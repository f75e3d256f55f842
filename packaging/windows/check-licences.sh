#!/usr/bin/env bash
# Fails when a DLL (or Qt's translation) in the folder staff get has no licence text beside it:
#   check-licences.sh <dist folder>
# licenses/FILES.txt names each shipped file's source package; licenses/<package>/ must hold
# its texts.
set -euo pipefail
dist="$1"
list="$dist/licenses/FILES.txt"
[ -f "$list" ] || { echo "check-licences: $list is missing" >&2; exit 1; }
[ -s "$dist/licenses/NOTICE.txt" ] || { echo "check-licences: licenses/NOTICE.txt is missing" >&2; exit 1; }
failed=0 count=0
while IFS= read -r -d '' f; do
    rel="${f#"$dist"/}"
    count=$((count + 1))
    pkg="$(awk -v f="$rel" '$1 == f { print $2; exit }' "$list")"
    if [ -z "$pkg" ]; then
        echo "check-licences: $rel has no licence (not in licenses/FILES.txt)" >&2; failed=1; continue
    fi
    if [ -z "$(find "$dist/licenses/$pkg" -type f -size +0 2>/dev/null | head -1)" ]; then
        echo "check-licences: $rel: no licence text in licenses/$pkg/" >&2; failed=1
    fi
done < <(find "$dist" -type f \( -iname '*.dll' -o -iname '*.qm' \) -print0)
[ "$count" -gt 0 ] || { echo "check-licences: no DLL in $dist" >&2; exit 1; }
[ "$failed" -eq 0 ] && echo "check-licences: $count files, each with its licence"
exit "$failed"
