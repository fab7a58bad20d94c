#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The licence line of every source, script and CMake file (and of the other files that
# can hold a comment): "SPDX-License-Identifier: GPL-3.0-or-later" in the file's own
# comment syntax, on its first line (after a "#!" line or an XML declaration). The
# AppStream metadata is CC0-1.0, as AppStream asks.
#   scripts/spdx.sh          adds the line where it is missing
#   scripts/spdx.sh --check  lists the files without it and fails when there are any
set -euo pipefail
cd "$(dirname "$0")/.."
check=false
[ "${1:-}" = "--check" ] && check=true

if [ -e .git ] && command -v git >/dev/null; then
  files=$(git ls-files)
else
  files=$(find . -type f ! -path './.git/*' ! -path './build*' | sed 's|^\./||')
fi

# The comment that carries the line, or nothing for a file that has none.
comment_for() {
  case "$1" in
    *.metainfo.xml) echo "<!-- SPDX-License-Identifier: CC0-1.0 -->" ;;
    *.cpp | *.h | *.h.in) echo "// SPDX-License-Identifier: GPL-3.0-or-later" ;;
    *.svg | *.xml) echo "<!-- SPDX-License-Identifier: GPL-3.0-or-later -->" ;;
    *.sh | *.cmake | */CMakeLists.txt | CMakeLists.txt | .ci/run | *.desktop | *.dict | *.supp | \
      .clang-format | .gitignore)
      echo "# SPDX-License-Identifier: GPL-3.0-or-later" ;;
    *) ;;
  esac
}

missing=0
while IFS= read -r file; do
  [ -f "$file" ] || continue
  line=$(comment_for "$file")
  [ -n "$line" ] || continue
  head -n 2 "$file" | grep -qF "SPDX-License-Identifier:" && continue
  if $check; then
    echo "no licence line: $file"
    missing=$((missing + 1))
    continue
  fi
  first=$(head -n 1 "$file")
  tmp=$(mktemp)
  if [[ "$first" == "#!"* || "$first" == "<?xml"* ]]; then
    { printf '%s\n%s\n' "$first" "$line"; tail -n +2 "$file"; } >"$tmp"
  else
    { printf '%s\n' "$line"; cat "$file"; } >"$tmp"
  fi
  cat "$tmp" >"$file"  # keeps the file's permissions
  rm -f "$tmp"
done <<<"$files"

if $check && [ "$missing" -gt 0 ]; then
  echo "$missing files without a licence line: scripts/spdx.sh adds it" >&2
  exit 1
fi
