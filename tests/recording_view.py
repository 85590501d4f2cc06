"""Reads back what his2dbf shows of a recording, with Python's own parsers.

Usage: recording_view.py HIS2DBF WORKDIR

Writes its own history files and checks:
- the --info --json object, read with the json module, against statistics
  worked out here from the readings.
"""
import json
import os
import struct
import subprocess
import sys


def write_his(path, start, interval, channels):
    """channels: list of (low, high, readings)."""
    count = len(channels[0][2]) if channels else 0
    block = (count + 255) // 256 * 256
    offset = 512
    year, month, day, hour, minute, second = start
    data = bytearray(struct.pack("<BBHBBBBBBII", len(channels), 0, offset, year - 2000, month, day,
                                 hour, minute, second, interval, count))
    data += bytes(32 - len(data))
    for low, high, _ in channels:
        data += bytes(16) + struct.pack("<ff", high, low) + bytes(4)
    data += bytes(offset - len(data))
    for _, _, readings in channels:
        data += struct.pack("<%dH" % block, *(list(readings) + [0] * (block - count)))
    with open(path, "wb") as f:
        f.write(data)


def check_json(his2dbf, work):
    # A name JSON must escape, with a byte that is not UTF-8.
    his = os.path.join(work.encode(), b'odd "name" \xff.HIS')
    readings = [0, 65535, 32768, 1, 65535, 12345]
    channels = [(-20.0, 120.0, readings), (0.0, 1e13, readings)]  # CH 2 from 6554 on is too wide for its field
    write_his(his.decode("utf-8", "surrogateescape"), (2004, 10, 20, 23, 59, 58), 128, channels)
    out = subprocess.run([his2dbf.encode(), b"--info", b"--json", his], check=True, capture_output=True).stdout
    lines = out.decode("utf-8").splitlines()
    assert len(lines) == 1, lines
    info = json.loads(lines[0])
    assert info["file"] == his.decode("utf-8", "replace"), info["file"]
    assert (info["channel_count"], info["samples_per_channel"], info["interval_seconds"]) == (2, 6, 0.5), info
    assert (info["start"], info["first_record"], info["last_record"], info["duration_seconds"]) == (
        "2004/10/20 23:59:58", "2004/10/20 23:59:58", "2004/10/21 00:00:00", 2.5), info
    for got, (low, high, raw), shown in zip(info["channels"], channels, ([True] * 6, [r < 6554 for r in readings])):
        low, high = struct.unpack("<ff", struct.pack("<ff", low, high))  # the limits as the file holds them
        values = [low + r / 65535 * (high - low) for r, s in zip(raw, shown) if s]
        assert got["readings"] == 6 and got["at_floor"] == 1 and got["at_ceiling"] == 2, got
        assert got["empty"] == shown.count(False), got
        for name, expected in (("minimum", min(values)), ("maximum", max(values)),
                               ("mean", sum(values) / len(values))):
            assert abs(got[name] - expected) <= 1e-9 * max(1, abs(expected)), (name, got, expected)
    assert [c["name"] for c in info["channels"]] == ["CH 1", "CH 2"]
    print("json: one object, statistics agree")


def main():
    his2dbf, work = sys.argv[1:3]
    os.makedirs(work, exist_ok=True)
    check_json(his2dbf, work)
    print("recording view: all checks passed")


if __name__ == "__main__":
    main()
