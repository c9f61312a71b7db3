# Sourced by the packaging tests: named checks that go on after a failure, and $failed for the
# exit status. Expects $tmp, a scratch folder.
failed=0

# check NAME COMMAND...: one named check; the command's output is shown only when it fails.
check() {
    local name=$1
    shift
    if "$@" >"$tmp/out" 2>&1; then
        echo "PASS: $name"
    else
        echo "FAIL: $name" >&2
        sed 's/^/    /' "$tmp/out" >&2
        failed=1
    fi
}

# die MESSAGE: a failure after which nothing else can be checked.
die() {
    echo "FAIL: $*" >&2
    exit 1
}
