# What the package checks share, sourced by each: a scratch folder $work, removed at the end,
# and fail, which names the check and ends it.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "$(basename "$0" .sh): $*" >&2
  exit 1
}
