"""Reads workbooks made by make_workbook and by his2dbf --format xlsx back
with other programs.

Usage: workbook_readers.py MAKE_WORKBOOK HIS2DBF WORKDIR VERSION

For history files of the test's own making, the archive is tested by
Python's zipfile, and by zip -T and unzip -t where they are installed; the
sheets are read by openpyxl against the CSV text his2dbf makes of the same
file: the header, bold and frozen, with its autofilter; the times as
datetimes to the millisecond, the values as floats equal to the texts, the
empty cells empty; the sheets' names, the number formats and the document
properties (VERSION: the project's, as the application's). The same workbook is made with small sheets, ISO times, ZIP64
records (the zip limits lowered) and no records at all. his2dbf's workbooks
of every shaping option are read against its CSV text with the same options.
"""
import csv
import datetime
import os
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
import zipfile

import openpyxl

from his_file import write_his

START = (2004, 10, 20, 23, 59, 40)
INTERVAL = 128  # half a second: the times carry milliseconds, and cross midnight


def make_history(path, count):
    """Three channels; the second so wide that its lowest and highest
    readings have no 12-character text, now and then and for a run of
    records, so that cells are left empty."""
    raws = [[(k * 163) % 65536 for k in range(count)],
            [0 if k % 7 == 0 or 20 <= k < 30 else 32768 + 97 * k for k in range(count)],
            [65535 - (k * 97) % 65536 for k in range(count)]]
    write_his(path, [(-20.0, 120.0, raws[0]), (-1e13, 1e13, raws[1]), (0.0, 5.5, raws[2])],
              start=START, interval=INTERVAL)


def table_text(his2dbf, history, work, iso):
    """The header and rows of his2dbf's CSV text of the history file."""
    out = os.path.join(work, "table.csv")
    subprocess.run([his2dbf, "-q", "--format", "csv"] + (["--iso-time"] if iso else []) + [history, out],
                   check=True)
    with open(out, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    return rows[0], rows[1:]


def check_archive(path):
    with zipfile.ZipFile(path) as archive:
        assert archive.testzip() is None, path
    for tool in (["zip", "-T"], ["unzip", "-tqq"]):
        if shutil.which(tool[0]):
            subprocess.run(tool + [path], check=True, stdout=subprocess.DEVNULL)


def check_workbook(path, name, header, rows, sheet_rows, iso, sheet_names=None):
    check_archive(path)
    count = len(rows)
    start = datetime.datetime(*START)
    workbook = openpyxl.load_workbook(path)
    sheets = max(1, (count + sheet_rows - 1) // sheet_rows)
    expected_names = sheet_names or [name] + ["%s (%d)" % (name, s + 1) for s in range(1, sheets)]
    assert workbook.sheetnames == expected_names, workbook.sheetnames
    time_format = "yyyy-mm-dd\\Thh:mm:ss" if iso else "yyyy\\/mm\\/dd hh:mm:ss"
    for s, sheet in enumerate(workbook.worksheets):
        first = s * sheet_rows
        mine = rows[first:first + sheet_rows]
        last_column = chr(ord("A") + len(header) - 1)
        assert sheet.freeze_panes == "A2", sheet.freeze_panes
        assert sheet.auto_filter.ref == "A1:%s%d" % (last_column, len(mine) + 1), sheet.auto_filter.ref
        cells = list(sheet.iter_rows())
        assert len(cells) == len(mine) + 1, (s, len(cells))
        assert [c.value for c in cells[0]] == header, [c.value for c in cells[0]]
        assert all(c.font.b for c in cells[0]), "the header is bold"
        assert 19 <= sheet.column_dimensions["A"].width <= 21, sheet.column_dimensions["A"].width
        for k, (row, expected) in enumerate(zip(cells[1:], mine)):
            record = first + k
            when = start + datetime.timedelta(milliseconds=record * INTERVAL * 1000 // 256)
            time = row[0]
            assert time.value == when, (record, time.value, when)
            assert time.number_format == time_format, time.number_format
            shown = when.strftime("%Y-%m-%dT%H:%M:%S" if iso else "%Y/%m/%d %H:%M:%S")
            assert shown == expected[0], (record, shown, expected[0])
            assert not time.font.b
            values = [c.value for c in row[1:]] + [None] * (len(header) - len(row))
            for i, (value, text) in enumerate(zip(values, expected[1:])):
                if text == "":
                    assert value is None, (record, i, value)
                else:
                    assert isinstance(value, float) and value == float(text), (record, i, value, text)
            assert all(c.number_format == "0.0000" for c in row[1:] if c.value is not None)
    return workbook


def check_properties(path, workbook, name, header_rows, iso, version):
    assert workbook.properties.title == name, workbook.properties.title
    if header_rows:
        first, last = header_rows[0][0], header_rows[-1][0]
        assert workbook.properties.description == "%s - %s" % (first, last), workbook.properties.description
    else:
        assert workbook.properties.description is None, workbook.properties.description
    with zipfile.ZipFile(path) as archive:
        app = ElementTree.fromstring(archive.read("docProps/app.xml"))
        names = archive.namelist()
    ns = "{http://schemas.openxmlformats.org/officeDocument/2006/extended-properties}"
    assert app.find(ns + "Application").text == "his2dbf"
    # The format's XX.YYYY: 1.2.3 is 01.0203.
    major, minor, patch = (int(part) for part in version.split("."))
    assert app.find(ns + "AppVersion").text == "%02d.%02d%02d" % (major, minor, patch)
    assert not any("sharedStrings" in n or "vba" in n.lower() for n in names), names


SHAPES = [
    [],
    ["--iso-time"],
    ["--names", "portable"],
    ["--channels", "1,3", "--from", "2004/10/20 23:59:45", "--to", "2004/10/21 00:00:05"],
    ["--every", "10s", "--agg", "max"],
    ["--every", "7s"],
    ["--every", "1min", "--agg", "first", "--iso-time"],
]


def check_shaped(his2dbf, history, work, options):
    """his2dbf's workbook with `options` against its CSV text with them: the
    header, the times as datetimes shown as the text shows them, the values
    as floats equal to the texts, the empty values empty cells."""
    table = os.path.join(work, "shaped.csv")
    book = os.path.join(work, "shaped.xlsx")
    for out, form in ((table, "csv"), (book, "xlsx")):
        subprocess.run([his2dbf, "-q", "--format", form] + options + [history, out], check=True)
    with open(table, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    check_archive(book)
    workbook = openpyxl.load_workbook(book)
    assert workbook.sheetnames == ["mixed"], workbook.sheetnames
    assert workbook.properties.title == "mixed"
    if len(rows) > 1:
        assert workbook.properties.description == "%s - %s" % (rows[1][0], rows[-1][0]), options
    iso = "--iso-time" in options
    cells = list(workbook.worksheets[0].iter_rows())
    assert [c.value for c in cells[0]] == rows[0], ([c.value for c in cells[0]], rows[0])
    assert len(cells) == len(rows), (options, len(cells), len(rows))
    for row, expected in zip(cells[1:], rows[1:]):
        time = row[0].value
        assert isinstance(time, datetime.datetime), (options, time)
        assert time.strftime("%Y-%m-%dT%H:%M:%S" if iso else "%Y/%m/%d %H:%M:%S") == expected[0], (options, time)
        values = [c.value for c in row[1:]] + [None] * (len(expected) - len(row))
        for value, text in zip(values, expected[1:]):
            if text == "":
                assert value is None, (options, expected, value)
            else:
                assert isinstance(value, float) and value == float(text), (options, expected, value, text)


def main():
    make_workbook, his2dbf, work, version = sys.argv[1:5]
    os.makedirs(work, exist_ok=True)
    history = os.path.join(work, "mixed.HIS")
    make_history(history, 60)
    header, rows = table_text(his2dbf, history, work, False)
    assert any(v == "" for row in rows for v in row[1:]), "the fixture has empty values"
    assert rows[0][0][:10] != rows[-1][0][:10], "the fixture crosses midnight"

    def make(out, *options):
        path = os.path.join(work, out)
        subprocess.run([make_workbook, history, path] + list(options), check=True)
        return path

    # Sheets of 25 rows, and every row on one sheet.
    for sheet_rows in (25, 1048575):
        path = make("mixed-%d.xlsx" % sheet_rows, "--sheet-rows", str(sheet_rows))
        workbook = check_workbook(path, "mixed", header, rows, sheet_rows, False)
        check_properties(path, workbook, "mixed", rows, False, version)

    # ISO times.
    iso_header, iso_rows = table_text(his2dbf, history, work, True)
    path = make("iso.xlsx", "--iso-time", "--sheet-rows", "25")
    workbook = check_workbook(path, "mixed", iso_header, iso_rows, 25, True)
    check_properties(path, workbook, "mixed", iso_rows, True, version)

    # ZIP64 records, from limits small enough for this workbook.
    path = make("zip64.xlsx", "--sheet-rows", "25", "--zip-limits", "1000", "3")
    with open(path, "rb") as f:
        assert b"PK\x06\x06" in f.read(), "the ZIP64 end record is there"
    check_workbook(path, "mixed", header, rows, 25, False)

    # The same bytes whoever composes.
    alone = make("alone.xlsx", "--sheet-rows", "25", "--threads", "0")
    crew = make("crew.xlsx", "--sheet-rows", "25", "--threads", "5")
    with open(alone, "rb") as a, open(crew, "rb") as b:
        assert a.read() == b.read(), "the crew changes no byte"

    # A name with characters no sheet name holds.
    path = make("named.xlsx", "--name", "R&D [line 1]: \u8a18\u9304/test", "--sheet-rows", "50")
    workbook = check_workbook(path, None, header, rows, 50, False,
                              ["R&D _line 1__ \u8a18\u9304_test", "R&D _line 1__ \u8a18\u9304_test (2)"])
    assert workbook.properties.title == "R&D [line 1]: \u8a18\u9304/test", workbook.properties.title

    for options in SHAPES:
        check_shaped(his2dbf, history, work, options)

    # No records: the header alone.
    empty = os.path.join(work, "empty.HIS")
    make_history(empty, 0)
    empty_header, empty_rows = table_text(his2dbf, empty, work, False)
    path = os.path.join(work, "empty.xlsx")
    subprocess.run([make_workbook, empty, path], check=True)
    workbook = check_workbook(path, "empty", empty_header, empty_rows, 1048575, False)
    check_properties(path, workbook, "empty", empty_rows, False, version)
    print("workbooks of make_workbook and of %d shapes read back by zipfile, zip -T, unzip -t and openpyxl"
          % len(SHAPES))


if __name__ == "__main__":
    main()
