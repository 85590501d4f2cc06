"""Reads tables made by his2dbf back with independent dBase readers.

Usage: dbf_readers.py HIS2DBF MAKE_HIS WORKDIR

Converts generated history files and checks, with the dbfread module (and
the dbf module where it is installed), the field layout, the record count,
every time and every value against a computation of its own from the
history file's bytes. Then the shaped tables: CSV text read with the csv
module holds the values dbfread reads from the dBase table of the same
options, and portable field names are taken as they are by dbfread, pyshp
and the dbf module.
"""
import csv
import datetime
import os
import struct
import subprocess
import sys

import dbfread

from his_file import write_his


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


def shaped_fixture(work):
    """Three channels over midnight, the last with limits so wide that its
    lowest readings have no 12-character text (empty fields): now and then,
    and throughout 00:00:10-00:02:10, so that whole buckets are empty."""
    count = 400
    raws = [[(k * 163) % 65536 for k in range(count)],
            [65535 - (k * 97) % 65536 for k in range(count)],
            [0 if k % 7 == 0 or 80 <= k < 200 else 32768 + k for k in range(count)]]
    his = os.path.join(work, "shaped.HIS")
    write_his(his, [(-5.0, 5.0, raws[0]), (0.0, 250.0, raws[1]), (-3e11, 3e11, raws[2])])
    return his


def convert(his2dbf, his, table, options):
    subprocess.run([his2dbf, "-q"] + options + [his, table], check=True)


def check_csv_against_dbf(his2dbf, work, his):
    """The CSV text of a set of options, read with the csv module, against
    dbfread's reading of the dBase table of the same options."""
    shapes = [[], ["--channels", "1,3"], ["--every", "1min", "--agg", "mean"], ["--every", "10s", "--agg", "max"],
              ["--from", "2004/10/20 23:59:00", "--to", "2004-10-21T00:01:00", "--iso-time"],
              ["--decimal-comma"], ["--decimal-comma", "--delimiter", ","], ["--delimiter", "tab"]]
    for n, options in enumerate(shapes):
        table_options = [o for o in options if o not in ("--decimal-comma", "--delimiter", ",", "tab")]
        table = os.path.join(work, "shape%d.dbf" % n)
        text = os.path.join(work, "shape%d.csv" % n)
        convert(his2dbf, his, table, table_options)
        convert(his2dbf, his, text, ["--format", "csv"] + options)
        decimal_comma = "--decimal-comma" in options
        delimiter = {"tab": "\t", ",": ","}.get((options or [""])[-1], ";" if decimal_comma else ",")
        raw = open(text, "rb").read()
        assert raw.endswith(b"\r\n") and b"\n" not in raw.replace(b"\r\n", b""), options
        with open(text, newline="", encoding="utf-8") as f:
            rows = list(csv.reader(f, delimiter=delimiter, strict=True))
        dbf_table = dbfread.DBF(table, char_decode_errors="strict")
        assert rows[0] == [field.name.rstrip() for field in dbf_table.fields], (options, rows[0])
        records = [list(record.values()) for record in dbf_table]
        assert len(rows) - 1 == len(records) > 0, (options, len(rows), len(records))
        for row, record in zip(rows[1:], records):
            assert row[0] == record[0], (options, row, record)
            for field, value in zip(row[1:], record[1:]):
                if decimal_comma:
                    assert "." not in field, (options, row)
                    field = field.replace(",", ".")
                assert (field == "" and value is None) or float(field) == value, (options, row, record)
        empties = sum(value is None for record in records for value in record[1:])
        assert empties > 0 or "--channels" in options or "--from" in options, (options, "no empty field seen")


def check_portable_names(his2dbf, work, his):
    """Portable names come back exactly as written from every reader."""
    table = os.path.join(work, "portable.dbf")
    plain = os.path.join(work, "plain.dbf")
    convert(his2dbf, his, table, ["--names", "portable"])
    convert(his2dbf, his, plain, [])
    names = ["REC_TIME", "CH_1", "CH_2", "CH_3"]
    wanted = [list(record.values()) for record in dbfread.DBF(plain)]

    read = dbfread.DBF(table)
    assert [field.name for field in read.fields] == names, [field.name for field in read.fields]
    assert [[record[name] for name in names] for record in read] == wanted

    import shapefile  # pyshp
    with open(table, "rb") as f:
        reader = shapefile.Reader(dbf=f)
        assert [field[0] for field in reader.fields[1:]] == names, reader.fields
        got = [[record["REC_TIME"], record["CH_1"], record["CH_2"], record["CH_3"]] for record in reader.records()]
        assert [row[:3] for row in got] == [row[:3] for row in wanted], (got[:2], wanted[:2])

    try:
        import dbf
    except ImportError:
        return
    other = dbf.Table(table)
    other.open()
    try:
        # The dbf module shows every field name in small letters.
        assert other.field_names == [name.lower() for name in names], other.field_names
        assert other[0]["rec_time"].strip() == wanted[0][0] and float(other[0]["ch_1"]) == wanted[0][1]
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
    his = shaped_fixture(work)
    check_csv_against_dbf(his2dbf, work, his)
    print("read back CSV text")
    check_portable_names(his2dbf, work, his)
    print("read back portable names")
    print("5 passed, 0 failed")


if __name__ == "__main__":
    main()
