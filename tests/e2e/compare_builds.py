"""Plays the end-to-end scripts on two builds of grove-headless and compares what the game
writes, byte for byte: exit status, output, saves, dumps, analytics and logs. For a change that
must not change behaviour:

    python3 -B tests/e2e/compare_builds.py OLD_GROVE_HEADLESS NEW_GROVE_HEADLESS [SCRIPT ...]

Each script (default: all but durability and quit_save, which kill the game at moments of wall
time) runs once with a stand-in for the game: every run is made by both builds, the old one on
a copy of the test's scratch folder. Prints a line per script and every run that differs; exits
1 when a run differs or a script fails.
"""

import os
import shutil
import stat
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPTS = ["new_game", "save_timer", "returning_player", "bad_save", "broken_content",
           "determinism", "command_line", "script", "core_loop", "rewarded_video", "tutorial",
           "bad_input", "reset"]
SCRATCH_PREFIX = "grove-e2e-"  # harness.GameCase's scratch folders


def scratch_of(args):
    """The test's scratch folder that holds the run's data folder, or None."""
    if "--data-dir" not in args[:-1]:
        return None
    parts = os.path.abspath(args[args.index("--data-dir") + 1]).split(os.sep)
    for i, part in enumerate(parts):
        if part.startswith(SCRATCH_PREFIX):
            return os.sep.join(parts[:i + 1])
    return None


def only_plain_files(folder):
    for top, _, names in os.walk(folder):
        for name in names:
            mode = os.lstat(os.path.join(top, name)).st_mode
            if not (stat.S_ISREG(mode) or stat.S_ISLNK(mode)):
                return False
    return True


def files_of(folder):
    found = {}
    for top, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(top, name)
            if os.path.isfile(path) and not os.path.islink(path):
                with open(path, "rb") as f:
                    found[os.path.relpath(path, folder)] = f.read()
    return found


def run(binary, args, stdin):
    if stdin is None:
        return subprocess.run([binary] + args, capture_output=True, stdin=subprocess.DEVNULL)
    return subprocess.run([binary] + args, capture_output=True, input=stdin)


def as_game(args):
    """The stand-in: runs both builds, logs the comparison, answers as the new build."""
    old, new, log = (os.environ[k] for k in ("COMPARE_OLD", "COMPARE_NEW", "COMPARE_LOG"))
    piped = "--script" in args[:-1] and args[args.index("--script") + 1] == "-"
    stdin = sys.stdin.buffer.read() if piped else None
    scratch = scratch_of(args)
    if scratch is None or not only_plain_files(scratch):
        result = run(new, args, stdin)
        line = "unmatched %s" % " ".join(args)
    else:
        mirror = scratch + ".old"
        shutil.rmtree(mirror, True)
        shutil.copytree(scratch, mirror, symlinks=True)
        here, there = scratch.encode(), mirror.encode()
        # Scripts name files of the scratch folder; the old build writes into its copy.
        for name, content in files_of(mirror).items():
            if here in content:
                with open(os.path.join(mirror, name), "wb") as f:
                    f.write(content.replace(here, there))
        before = run(old, [a.replace(scratch, mirror) for a in args],
                     None if stdin is None else stdin.replace(here, there))
        result = run(new, args, stdin)
        differences = []
        if before.returncode != result.returncode:
            differences.append("exit %d, now %d" % (before.returncode, result.returncode))
        for name in ("stdout", "stderr"):
            if getattr(before, name).replace(there, here) != getattr(result, name):
                differences.append(name)
        was = {k: v.replace(there, here) for k, v in files_of(mirror).items()}
        now = files_of(scratch)
        for name in sorted(set(was) | set(now)):
            if was.get(name) != now.get(name):
                differences.append(name)
        shutil.rmtree(mirror, True)
        line = "%s %s%s" % ("same" if not differences else "DIFFERS", " ".join(args),
                            "" if not differences else ": " + ", ".join(differences))
    with open(log, "a", encoding="utf-8") as f:
        f.write(line + "\n")
    sys.stdout.buffer.write(result.stdout)
    sys.stderr.buffer.write(result.stderr)
    return result.returncode


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--as-game":
        sys.exit(as_game(sys.argv[2:]))
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    old, new = (os.path.abspath(p) for p in sys.argv[1:3])
    for binary in (old, new):
        if not os.access(binary, os.X_OK):
            sys.exit("compare_builds: %s is not an executable" % binary)
    scripts = sys.argv[3:] or SCRIPTS
    content = os.path.join(os.path.dirname(os.path.dirname(HERE)), "content")
    work = tempfile.mkdtemp(prefix="grove-compare-")
    try:
        game = os.path.join(work, "grove-headless")
        with open(game, "w", encoding="utf-8") as f:
            f.write('#!/bin/sh\nexec "%s" -B "%s" --as-game "$@"\n'
                    % (sys.executable, os.path.abspath(__file__)))
        os.chmod(game, 0o755)
        failed = False
        for name in scripts:
            log = os.path.join(work, name + ".log")
            open(log, "w").close()
            env = dict(os.environ, COMPARE_OLD=old, COMPARE_NEW=new, COMPARE_LOG=log)
            test = subprocess.run(
                [sys.executable, "-B", os.path.join(HERE, name + "_test.py"), game, content],
                capture_output=True, text=True, env=env)
            with open(log, encoding="utf-8") as f:
                lines = f.read().splitlines()
            differing = [l for l in lines if l.startswith("DIFFERS")]
            same = sum(l.startswith("same") for l in lines)
            print("%s: %d runs the same, %d differ, %d not compared (no scratch folder or a "
                  "special file in it); script exit %d"
                  % (name, same, len(differing), len(lines) - same - len(differing),
                     test.returncode))
            for l in differing:
                print("  " + l)
            if test.returncode not in (0, 77):
                print(test.stdout[-2000:] + test.stderr[-2000:])
            failed |= bool(differing) or test.returncode not in (0, 77)
        sys.exit(1 if failed else 0)
    finally:
        shutil.rmtree(work, True)


if __name__ == "__main__":
    main()
