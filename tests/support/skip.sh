# Sourced by the end-to-end scripts. skip_for PACKAGE WHAT: the test cannot
# run because WHAT is missing. Exit 77 (skipped), except under CI=true, where
# every test must run: there the run fails and names the package to install.
skip_for() {
  if [ "${CI:-}" = true ]; then
    echo "FAIL: $2 is missing: install $1 (make deps); CI skips nothing" >&2
    exit 1
  fi
  echo "$2 is missing: skipped (apt-get install $1)"
  exit 77
}
