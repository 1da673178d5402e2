#!/usr/bin/env bash
# Checks that every C++ file of the repository is as .clang-format wants it and
# names the files that are not; `make format` rewrites them. Without clang-format
# (make deps installs it) the check is skipped with a message.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
clang_format=${CLANG_FORMAT:-clang-format}
if ! command -v "$clang_format" >/dev/null; then
  echo "check-format: $clang_format is not installed (make deps); not checked" >&2
  exit 0
fi
mode=check
[ "${1:-}" = "--fix" ] && mode=fix
unformatted=()
while IFS= read -r -d '' file; do
  if [ "$mode" = fix ]; then
    "$clang_format" -i "$file"
  elif ! "$clang_format" --dry-run --Werror "$file" >/dev/null 2>&1; then
    unformatted+=("$file")
  fi
done < <(git ls-files -z -- '*.h' '*.cpp')
if [ "${#unformatted[@]}" -gt 0 ]; then
  echo "check-format: ${#unformatted[@]} file(s) differ from .clang-format (make format rewrites them):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
