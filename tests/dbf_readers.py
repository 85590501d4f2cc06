"""Reads tables made by his2dbf back with independent dBase readers.

Usage: dbf_readers.py HIS2DBF MAKE_HIS WORKDIR

Converts generated history files and checks, with the dbfread module (and
the dbf module where it is installed), the field layout, the record count,
every time and every value against a computation of its own from the
history file's bytes.
"""
import datetime
import os
import struct
import subprocess
import sys

import dbfread


def parse_his(path):
    data = open(path, "rb").read()
    n, offset = data[0], struct.unpack_from("<H", data, 2)[0]
    year, month, day, hour, minute, second = data[4:10]
    interval, count = struct.unpack_from("<II", data, 10)
    block = (count + 255) // 256 * 256
    channels = []
    for i in range(n):
        high, low = struct.unpack_from("<ff", data, 32 + 28 * i + 16)
        raw = struct.unpack_from("<%dH" % count, data, offset + 2 * block * i)
        channels.append([low + r / 65535.0 * (high - low) for r in raw])
    start = datetime.datetime(2000 + year, month, day, hour, minute, second)
    times = [start + datetime.timedelta(seconds=k * interval / 256.0) for k in range(count)]
    return n, count, times, channels


def check(table_path, his_path):
    n, count, times, channels = parse_his(his_path)
    table = dbfread.DBF(table_path, char_decode_errors="strict")
    names = [f.name.rstrip() for f in table.fields]
    assert names == ["Rec Time"] + ["CH %d" % (i + 1) for i in range(n)], names
    assert [f.type for f in table.fields] == ["C"] + ["N"] * n
    assert [(f.length, f.decimal_count) for f in table.fields[1:]] == [(12, 4)] * n
    records = list(table)
    assert len(records) == count, (len(records), count)
    for k, record in enumerate(records):
        values = list(record.values())
        shown = datetime.datetime.strptime(values[0], "%Y/%m/%d %H:%M:%S")
        assert abs((shown - times[k].replace(microsecond=0)).total_seconds()) <= 1, (k, values[0], times[k])
        for i in range(n):
            assert abs(values[1 + i] - channels[i][k]) <= 0.00006 + abs(channels[i][k]) * 1e-7, (k, i, values, channels[i][k])

    try:
        import dbf
    except ImportError:
        return
    other = dbf.Table(table_path)
    other.open()
    try:
        assert len(other) == count
        if count:
            first = other[0]
            assert abs(float(first[1]) - channels[0][0]) <= 0.00006 if n else True
    finally:
        other.close()


def main():
    his2dbf, make_his, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    cases = [("sample", ["--sample"]), ("twelve", ["12", "700", "random", "96"]), ("none", ["0", "5"])]
    for name, args in cases:
        his = os.path.join(work, name + ".HIS")
        table = os.path.join(work, name + ".dbf")
        if args == ["--sample"]:
            subprocess.run([make_his, "--sample", his], check=True)
        else:
            subprocess.run([make_his, his] + args, check=True)
        subprocess.run([his2dbf, "-q", his, table], check=True)
        check(table, his)
        print("read back", name)
    print("3 passed, 0 failed")


if __name__ == "__main__":
    main()
