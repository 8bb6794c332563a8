"""A window test that cannot run skips (exit 77, ctest's SKIP_RETURN_CODE) on a developer's
machine; under CI=true it fails, since there a missing tool means the bootstrap is broken and
a skip would pass unseen."""

import os

SKIPPED = 77
FAILED = 1


def on_ci():
    return os.environ.get("CI") == "true"


def cannot_run(why):
    """The exit status for a test that cannot run, after saying why."""
    if on_ci():
        print("FAILED: %s; under CI=true a window test may not skip (run scripts/bootstrap.sh)"
              % why)
        return FAILED
    print("skipped: %s" % why)
    return SKIPPED
