#!/usr/bin/env bash
# Lints a built Debian package the way Debian's own checks would: lintian
# reports no error and no warning (informational tags are shown, not counted).
#   packaging/lint_package.sh PACKAGE.deb
set -euo pipefail
deb=$1
report=$(lintian --tag-display-limit 0 --display-info "$deb" 2>&1 || true)
[ -n "$report" ] && echo "$report"
if grep -qE '^[EW]: ' <<<"$report"; then
  echo "lintian: errors or warnings in $(basename "$deb")"
  exit 1
fi
echo "lintian: no errors or warnings in $(basename "$deb")"
