#!/usr/bin/env bash
# Fails when a C++ source differs from the repository's .clang-format; lists the files.
# Fix with: clang-format -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  list() { git ls-files -- '*.h' '*.hpp' '*.cpp' '*.cc'; }
else
  list() { find engine framework services shell game app tests bench fuzz -name '*.h' -o -name '*.cpp' 2>/dev/null; }
fi
bad=$(list | xargs -r -P "$(nproc)" -n 20 sh -c 'for f; do clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || echo "$f"; done' sh | sort)
if [ -n "$bad" ]; then
  echo "$bad" >&2
  echo "format check: $(echo "$bad" | wc -l) file(s) differ from .clang-format (clang-format -i them)" >&2
  exit 1
fi
