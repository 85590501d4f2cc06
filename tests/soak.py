#!/usr/bin/env python3
"""Soak of the command line: runs side by side into shared folders, stopped
by SIGINT, SIGTERM or SIGKILL at random moments, into a full disk and into a
read-only folder, for a given time. After every round each name in the
folders holds what it held before or a complete new table, the same bytes a
run alone writes; no temporary file is left but where a run was killed on a
file system without unnamed files.

    soak.py HIS2DBF MAKE_HIS WORK_FOLDER MINUTES [SEED]
"""

import os
import random
import re
import signal
import subprocess
import sys
import time

HIS2DBF, MAKE_HIS, WORK, MINUTES = sys.argv[1], sys.argv[2], os.path.abspath(sys.argv[3]), float(sys.argv[4])
SEED = int(sys.argv[5]) if len(sys.argv) > 5 else int(time.time())
rng = random.Random(SEED)
TEMPORARY = re.compile(r"Buffer(-[0-9]+)?\.dump$")  # the temporary files of the tables of a run
NAMES = ["t1", "t2", "t3"]
RUN_TIMEOUT = 120


def sh(*args):
    return subprocess.run(list(args), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)


def has_unnamed_files(path):
    """Whether the file system of `path` makes unnamed files (O_TMPFILE)."""
    try:
        os.close(os.open(path, os.O_TMPFILE | os.O_WRONLY, 0o600))
        return True
    except OSError:
        return False


class Folder:
    def __init__(self, path, kind):
        self.path, self.kind = path, kind
        self.unnamed = has_unnamed_files(path)


MOUNTS = []  # unmounted at the end, the last first


def mount_tmpfs(path, size, read_only=False):
    os.makedirs(path, exist_ok=True)
    options = "size=%s" % size + (",ro" if read_only else "")
    done = sh("mount", "-t", "tmpfs", "-o", options, "tmpfs", path)
    if done.returncode == 0:
        MOUNTS.append(path)
    return done.returncode == 0, done.stderr.strip()


def folders():
    """The folders the runs write into, and the notes on those left out."""
    notes = []
    shared = Folder(os.path.join(WORK, "shared"), "shared")
    os.makedirs(shared.path, exist_ok=True)
    result = [shared]
    # The same on a file system of the other kind, as far as the machine allows.
    memory = os.path.join(WORK, "memory")
    if os.geteuid() == 0 and mount_tmpfs(memory, "1g")[0]:
        result.append(Folder(memory, "shared"))
    full = os.path.join(WORK, "full")
    ok, why = mount_tmpfs(full, "3m") if os.geteuid() == 0 else (False, "not root")
    if ok:
        result.append(Folder(full, "full"))
    else:
        notes.append("no full disk: a small tmpfs cannot be mounted here (%s)" % why)
    fat = os.path.join(WORK, "fat")
    image = os.path.join(WORK, "fat.img")
    if os.geteuid() == 0 and sh("sh", "-c", "command -v mkfs.vfat").returncode == 0:
        os.makedirs(fat, exist_ok=True)
        with open(image, "wb") as f:
            f.truncate(96 << 20)
        made = sh("mkfs.vfat", image)
        mounted = sh("mount", "-o", "loop", image, fat) if made.returncode == 0 else made
        if mounted.returncode == 0:
            MOUNTS.append(fat)
            result.append(Folder(fat, "fat"))
        else:
            notes.append("no FAT folder (a file system without unnamed files): %s" % mounted.stderr.strip())
    else:
        notes.append("no FAT folder (a file system without unnamed files): needs root and mkfs.vfat")
    read_only = os.path.join(WORK, "read-only")
    os.makedirs(read_only, exist_ok=True)
    result.append(Folder(read_only, "read-only"))
    return result, notes


def make_read_only(folder, old):
    """Fills the read-only folder with old tables, then makes it read-only."""
    for name, data in old.items():
        with open(os.path.join(folder.path, name), "wb") as f:
            f.write(data)
    if os.geteuid() == 0:
        ok, why = mount_tmpfs(folder.path + ".ro", "256m")
        if not ok:
            return False
        MOUNTS.append(folder.path + ".ro")
        for name, data in old.items():
            with open(os.path.join(folder.path + ".ro", name), "wb") as f:
                f.write(data)
        sh("mount", "-o", "remount,ro", folder.path + ".ro")
        folder.path = folder.path + ".ro"
        folder.unnamed = has_unnamed_files(folder.path)
    else:
        os.chmod(folder.path, 0o555)
    return True


def recordings():
    """A few history files: channels, samples and interval at random."""
    made = []
    for i in range(6):
        path = os.path.join(WORK, "in", "r%d.HIS" % i)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        channels = rng.randint(1, 12)
        samples = rng.choice([1, 255, 257, rng.randint(2, 5000), rng.randint(5000, 120000)])
        interval = rng.choice([256, 128, 2560, 15360, 1])
        kind = rng.choice(["smooth", "random"])
        subprocess.run([MAKE_HIS, path, str(channels), str(samples), kind, str(interval)], check=True)
        made.append((path, channels, samples))
    return made


def random_shape(channels):
    """Options of a table shape, and the table's extension."""
    options = []
    start = None
    if rng.random() < 0.3:
        start = (14, rng.randint(5, 20), rng.randint(0, 59))
        options += ["--from", "2004/10/20 %02d:%02d:%02d" % start]
    if rng.random() < 0.2:
        end = (rng.randint(14, 18), rng.randint(0, 59), 0)
        # A range that does not start before it ends is a usage error.
        if start is None or end > start:
            options += ["--to", "2004/10/20 %02d:%02d:%02d" % end]
    if rng.random() < 0.3:
        chosen = sorted(rng.sample(range(1, channels + 1), rng.randint(1, channels)))
        options += ["--channels", ",".join(map(str, chosen))]
    if rng.random() < 0.3:
        options += ["--every", rng.choice(["1s", "7s", "1min", "15min", "1h"])]
        if rng.random() < 0.7:
            options += ["--agg", rng.choice(["mean", "min", "max", "first", "last"])]
    if rng.random() < 0.25:
        options += ["--split-rows", str(rng.choice([1000, 7000, 40000]))]
    extension = ".dbf"
    if rng.random() < 0.3:
        extension = ".csv"
        options += ["--format", "csv"]
        if rng.random() < 0.3:
            options += ["--decimal-comma"]
        if rng.random() < 0.3:
            options += ["--delimiter", rng.choice(["tab", ";", "|", " "])]
    elif rng.random() < 0.2:
        extension = ".xlsx"
        options += ["--format", "xlsx"]
    if rng.random() < 0.2:
        options += ["--iso-time"]
    if rng.random() < 0.2:
        options += ["--names", "portable"]
    return options, extension


def contents(path):
    entries = {}
    for name in sorted(os.listdir(path)):
        full = os.path.join(path, name)
        if os.path.isfile(full):
            with open(full, "rb") as f:
                entries[name] = f.read()
        else:
            entries[name] = None
    return entries


ALONE = {}


def alone(history, options, name):
    """What a run alone writes for these arguments: file name to bytes."""
    key = (history, tuple(options), name)
    if key not in ALONE:
        folder = os.path.join(WORK, "alone", str(len(ALONE)))
        os.makedirs(folder)
        done = subprocess.run([HIS2DBF, "-q"] + options + [history, os.path.join(folder, name)],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if done.returncode != 0:
            raise SystemExit("soak: a run alone failed: %s" % done.stderr)
        ALONE[key] = contents(folder)
        for entry in os.listdir(folder):
            os.remove(os.path.join(folder, entry))
        os.rmdir(folder)
    return ALONE[key]


class Counts:
    runs = stops = faults = rounds = 0
    left_with_unnamed = 0  # temporary files a killed run left where the file system has unnamed files


def round_into(folder, histories, counts, problems):
    """One round of runs side by side into `folder`."""
    before = contents(folder.path)
    runs = []
    for _ in range(rng.randint(1, 6)):
        history, channels, samples = rng.choice(histories)
        options, extension = random_shape(channels)
        name = rng.choice(NAMES) + extension
        expected = alone(history, options, name) if folder.kind != "read-only" else None
        runs.append({"history": history, "options": options, "name": name, "expected": expected,
                     "signal": None})
    for run in runs:
        run["process"] = subprocess.Popen([HIS2DBF, "-q"] + run["options"] +
                                          [run["history"], os.path.join(folder.path, run["name"])],
                                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                          start_new_session=True)
        counts.runs += 1
        if rng.random() < 0.5:
            run["signal"] = rng.choice([signal.SIGINT, signal.SIGTERM, signal.SIGKILL])
            run["delay"] = rng.choice([0.0, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.3])
    start = time.monotonic()
    for run in sorted(runs, key=lambda r: r.get("delay", 0)):
        if run["signal"] is not None:
            time.sleep(max(0.0, start + run["delay"] - time.monotonic()))
            if run["process"].poll() is None:
                run["process"].send_signal(run["signal"])
                counts.stops += 1
            else:
                run["signal"] = None
    killed = False
    for run in runs:
        try:
            out, err = run["process"].communicate(timeout=RUN_TIMEOUT)
        except subprocess.TimeoutExpired:
            run["process"].kill()
            out, err = run["process"].communicate()
            problems.append("a run into %s did not end within %d s: %s" % (folder.kind, RUN_TIMEOUT, run["options"]))
            continue
        status = run["process"].returncode
        run["err"] = err
        if run["signal"] == signal.SIGKILL:
            killed = True
        allowed = {0}
        if run["signal"] is not None:
            allowed |= {128 + run["signal"], -run["signal"]}
        if folder.kind in ("full", "read-only"):
            allowed |= {1}
        if status not in allowed:
            problems.append("a run into %s ended with %d: %s %s: %s" %
                            (folder.kind, status, run["options"], run["name"], err.strip()))
        if folder.kind == "read-only" and status == 1 and "檔案是唯讀的!!" not in err:
            problems.append("a run into the read-only folder did not say so: " + err.strip())
        if folder.kind == "full" and status == 1 and "Output Error!!" not in err:
            problems.append("a run into the full disk did not say so: " + err.strip())

    after = contents(folder.path)
    # What each name may hold now: what it held, or what a run into it writes.
    allowed_bytes = {name: [data] for name, data in before.items()}
    may_vanish = {n for n in before if TEMPORARY.match(n)}  # one left by a killed run goes with the next run
    for run in runs:
        if run["expected"] is None:
            continue
        for name, data in run["expected"].items():
            allowed_bytes.setdefault(name, []).append(data)
        if "--split-rows" in run["options"]:
            base, extension = os.path.splitext(run["name"])
            may_vanish |= {n for n in before if n.startswith(base + "-") and n.endswith(extension)}
    for name, data in after.items():
        if TEMPORARY.match(name) and killed and name not in before:
            # A run killed where the tables are written under their names;
            # where they have none, one killed between naming a finished
            # table and renaming it into place.
            if folder.unnamed:
                counts.left_with_unnamed += 1
            continue
        if name not in allowed_bytes:
            problems.append("%s holds %s, which no run writes" % (folder.kind, name))
        elif folder.kind == "read-only" and data != before.get(name):
            problems.append("%s: %s was changed" % (folder.kind, name))
        elif data not in allowed_bytes[name]:
            problems.append("%s: %s is neither what it was nor a complete new table" % (folder.kind, name))
    for name in before:
        if name not in after and name not in may_vanish:
            problems.append("%s: %s is gone" % (folder.kind, name))
    if problems:
        problems.append("in %s (%s unnamed files), the round's runs:" % (folder.path, "with" if folder.unnamed else "without"))
        for run in runs:
            problems.append("  %s %s <- %s: signal %s, exit %s: %s" % (
                " ".join(run["options"]), run["name"], os.path.basename(run["history"]), run["signal"],
                run["process"].returncode, run.get("err", "").strip()))
    if folder.kind in ("full", "read-only"):
        counts.faults += len(runs)


def main():
    os.makedirs(WORK, exist_ok=True)
    try:
        every, notes = folders()
        histories = recordings()
        # An old table in each folder to start from.
        old_history = histories[0][0]
        old = alone(old_history, [], "t1.dbf")
        for folder in every:
            if folder.kind == "read-only":
                if not make_read_only(folder, old):
                    notes.append("no read-only folder: it cannot be made here")
                    every.remove(folder)
            elif folder.kind != "full":
                for name, data in old.items():
                    with open(os.path.join(folder.path, name), "wb") as f:
                        f.write(data)
        for note in notes:
            print("soak: " + note)
        print("soak: folders: " + ", ".join("%s (%s unnamed files)" % (f.kind, "with" if f.unnamed else "without")
                                            for f in every))
        weights = [{"shared": 6, "fat": 3, "full": 1, "read-only": 1}[f.kind] for f in every]
        counts, problems = Counts(), []
        deadline = time.monotonic() + MINUTES * 60
        while time.monotonic() < deadline and not problems:
            folder = rng.choices(every, weights)[0]
            round_into(folder, histories, counts, problems)
            counts.rounds += 1
        print("soak: seed %d, %d rounds: %d runs, %d stopped by a signal, %d into a full disk or a read-only folder"
              % (SEED, counts.rounds, counts.runs, counts.stops, counts.faults))
        if counts.left_with_unnamed:
            print("soak: note: %d times a run killed by SIGKILL left its temporary file where the file system "
                  "has unnamed files (killed between naming the finished table and renaming it)"
                  % counts.left_with_unnamed)
        for problem in problems:
            print("soak: FAULT: " + problem)
        return 1 if problems else 0
    finally:
        for path in reversed(MOUNTS):
            sh("umount", path)


if __name__ == "__main__":
    sys.exit(main())
