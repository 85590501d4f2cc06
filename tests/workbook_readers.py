"""Reads workbooks made by make_workbook and by his2dbf --format xlsx back
with other programs.

Usage: workbook_readers.py MAKE_WORKBOOK HIS2DBF WORKDIR VERSION [READER PROGRAM]

READER: gnumeric (PROGRAM: its ssconvert) or exceljs (PROGRAM: node, with
the exceljs package on NODE_PATH); openpyxl when none is given.

For history files of the test's own making, the archive is tested by
Python's zipfile, and by zip -T and unzip -t where they are installed; the
sheets are read against the CSV text his2dbf makes of the same file: the
sheets' names, the header, the times as datetimes to the millisecond, the
values as numbers equal to the texts, the empty cells empty. openpyxl reads
besides that the header bold and frozen with its autofilter, the number
formats and the document properties; Gnumeric (its own file format, which
keeps every cell's type and exact value) and ExcelJS (its file reader and
its streaming reader) read the cells as they are. The same workbook is made
with small sheets, ISO times, ZIP64 records (the zip limits lowered) and no
records at all. his2dbf's workbooks of every shaping option are read against
its CSV text with the same options.
"""
import csv
import datetime
import gzip
import json
import os
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
import zipfile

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


EXCEL_EPOCH = datetime.datetime(1899, 12, 30)
UNIX_EPOCH = datetime.datetime(1970, 1, 1)


def read_openpyxl(path, zip64=False):
    import openpyxl
    workbook = openpyxl.load_workbook(path)
    return [(sheet.title, [[c.value for c in row] for row in sheet.iter_rows()]) for sheet in workbook.worksheets]


def serial_time(serial):
    """A serial date as the datetime of its millisecond: the double nearest
    to that millisecond's day count, as the workbook writes it."""
    ms = round(serial * 86400000)
    assert ms / 86400000 == serial, ("not the serial date of a millisecond", serial)
    return EXCEL_EPOCH + datetime.timedelta(milliseconds=ms)


def read_gnumeric(ssconvert, path):
    """Gnumeric's own file of the workbook: each cell's row, column, type
    (40 a number, 60 a text) and value. Gnumeric says what it could not read
    on its standard error and still succeeds: that must be empty."""
    out = path + ".gnumeric"
    done = subprocess.run([ssconvert, path, out], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    assert done.returncode == 0 and not done.stderr, (path, done.returncode, done.stderr[:2000])
    ns = {"gnm": "http://www.gnumeric.org/v10.dtd"}
    with gzip.open(out) as f:
        root = ElementTree.parse(f).getroot()
    sheets = []
    for sheet in root.findall("gnm:Sheets/gnm:Sheet", ns):
        rows = []
        for cell in sheet.findall("gnm:Cells/gnm:Cell", ns):
            row, column, kind = int(cell.get("Row")), int(cell.get("Col")), cell.get("ValueType")
            while len(rows) <= row:
                rows.append([])
            while len(rows[row]) <= column:
                rows[row].append(None)
            assert kind in ("40", "60"), (path, row, column, kind)
            value = float(cell.text) if kind == "40" else cell.text
            rows[row][column] = serial_time(value) if kind == "40" and row > 0 and column == 0 else value
        sheets.append((sheet.find("gnm:Name", ns).text, rows))
    return sheets


def read_exceljs(node, path, zip64=False):
    """What ExcelJS's file reader and its streaming reader read; its dates
    are the serial dates taken as UTC. The streaming reader (its unzipper
    0.10) takes a ZIP64 local header's size markers for sizes, and so does
    not read ZIP64 members at all; and now and then it ends after the first
    sheet, whatever the workbook (its own race between the zip entries and
    its worksheets): the sheets it reads, from the first on, must be the
    file reader's."""
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "workbook_exceljs.js")
    done = subprocess.run([node, script, path] + (["file-only"] if zip64 else []),
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    assert done.returncode == 0, (path, done.stderr.decode(errors="replace")[:2000])
    read = json.loads(done.stdout)
    if not zip64:
        streamed = read["stream"]
        assert streamed and streamed == read["file"][:len(streamed)], (path, "the streaming reader differs")

    def cell(value):
        if isinstance(value, dict):
            assert list(value) == ["date"], (path, value)
            return UNIX_EPOCH + datetime.timedelta(milliseconds=value["date"])
        return value

    return [(sheet["name"], [[cell(v) for v in row] for row in sheet["rows"]]) for sheet in read["file"]]


def reader_of(name, program):
    if name == "gnumeric":
        return lambda path, zip64=False: read_gnumeric(program, path)
    if name == "exceljs":
        return lambda path, zip64=False: read_exceljs(program, path, zip64)
    return read_openpyxl


def check_sheets(sheets, names, header, rows, sheet_rows, iso, times=None):
    """The sheets as a reader read them, (name, rows of cell values), against
    the table's CSV text: `rows` split into sheets of `sheet_rows`; `times`,
    when given, the datetime of each row."""
    assert [name for name, _ in sheets] == names, [name for name, _ in sheets]
    for s, (name, cells) in enumerate(sheets):
        first = s * sheet_rows
        mine = rows[first:first + sheet_rows]
        assert len(cells) == len(mine) + 1, (name, len(cells), len(mine) + 1)
        assert cells[0] == header, (name, cells[0])
        for k, (row, expected) in enumerate(zip(cells[1:], mine)):
            record = first + k
            # A row's empty cells at its end are not written.
            assert len(row) <= len(header), (record, row)
            row = row + [None] * (len(header) - len(row))
            time = row[0]
            assert isinstance(time, datetime.datetime), (record, time)
            if times is not None:
                assert time == times[record], (record, time, times[record])
            shown = time.strftime("%Y-%m-%dT%H:%M:%S" if iso else "%Y/%m/%d %H:%M:%S")
            assert shown == expected[0], (record, shown, expected[0])
            for i, (value, text) in enumerate(zip(row[1:], expected[1:])):
                if text == "":
                    assert value is None, (record, i, value)
                else:
                    assert isinstance(value, (int, float)) and not isinstance(value, bool), (record, i, value)
                    assert value == float(text), (record, i, value, text)


def check_workbook(read, path, name, header, rows, sheet_rows, iso, sheet_names=None, zip64=False):
    """The workbook of make_workbook as `read` reads it; with openpyxl also
    its looks and number formats, and then openpyxl's workbook is returned."""
    check_archive(path)
    count = len(rows)
    sheets = max(1, (count + sheet_rows - 1) // sheet_rows)
    names = sheet_names or [name] + ["%s (%d)" % (name, s + 1) for s in range(1, sheets)]
    start = datetime.datetime(*START)
    times = [start + datetime.timedelta(milliseconds=record * INTERVAL * 1000 // 256) for record in range(count)]
    check_sheets(read(path, zip64=zip64), names, header, rows, sheet_rows, iso, times)
    if read is not read_openpyxl:
        return None
    import openpyxl
    workbook = openpyxl.load_workbook(path)
    time_format = "yyyy-mm-dd\\Thh:mm:ss" if iso else "yyyy\\/mm\\/dd hh:mm:ss"
    for s, sheet in enumerate(workbook.worksheets):
        mine = rows[s * sheet_rows:(s + 1) * sheet_rows]
        last_column = chr(ord("A") + len(header) - 1)
        assert sheet.freeze_panes == "A2", sheet.freeze_panes
        assert sheet.auto_filter.ref == "A1:%s%d" % (last_column, len(mine) + 1), sheet.auto_filter.ref
        cells = list(sheet.iter_rows())
        assert all(c.font.b for c in cells[0]), "the header is bold"
        assert 19 <= sheet.column_dimensions["A"].width <= 21, sheet.column_dimensions["A"].width
        for row in cells[1:]:
            assert row[0].number_format == time_format, row[0].number_format
            assert not row[0].font.b
            assert all(c.number_format == "0.0000" for c in row[1:] if c.value is not None)
    return workbook


def check_properties(path, workbook, name, header_rows, iso, version):
    """The document's properties, as openpyxl reads them (`workbook`; None
    with the other readers)."""
    if workbook is None:
        return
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


def check_shaped(read, his2dbf, history, work, options):
    """his2dbf's workbook with `options` against its CSV text with them: the
    header, the times as datetimes shown as the text shows them, the values
    as numbers equal to the texts, the empty values empty cells."""
    table = os.path.join(work, "shaped.csv")
    book = os.path.join(work, "shaped.xlsx")
    for out, form in ((table, "csv"), (book, "xlsx")):
        subprocess.run([his2dbf, "-q", "--format", form] + options + [history, out], check=True)
    with open(table, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    check_archive(book)
    check_sheets(read(book), ["mixed"], rows[0], rows[1:], 1048575, "--iso-time" in options)
    if read is read_openpyxl:
        import openpyxl
        workbook = openpyxl.load_workbook(book)
        assert workbook.properties.title == "mixed"
        if len(rows) > 1:
            assert workbook.properties.description == "%s - %s" % (rows[1][0], rows[-1][0]), options


def main():
    make_workbook, his2dbf, work, version = sys.argv[1:5]
    reader = sys.argv[5] if len(sys.argv) > 5 else "openpyxl"
    read = reader_of(reader, sys.argv[6] if len(sys.argv) > 6 else None)
    work = os.path.join(work, reader)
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
        workbook = check_workbook(read, path, "mixed", header, rows, sheet_rows, False)
        check_properties(path, workbook, "mixed", rows, False, version)

    # ISO times.
    iso_header, iso_rows = table_text(his2dbf, history, work, True)
    path = make("iso.xlsx", "--iso-time", "--sheet-rows", "25")
    workbook = check_workbook(read, path, "mixed", iso_header, iso_rows, 25, True)
    check_properties(path, workbook, "mixed", iso_rows, True, version)

    # ZIP64 records, from limits small enough for this workbook.
    path = make("zip64.xlsx", "--sheet-rows", "25", "--zip-limits", "1000", "3")
    with open(path, "rb") as f:
        assert b"PK\x06\x06" in f.read(), "the ZIP64 end record is there"
    check_workbook(read, path, "mixed", header, rows, 25, False, zip64=True)

    # The same bytes whoever composes.
    alone = make("alone.xlsx", "--sheet-rows", "25", "--threads", "0")
    crew = make("crew.xlsx", "--sheet-rows", "25", "--threads", "5")
    with open(alone, "rb") as a, open(crew, "rb") as b:
        assert a.read() == b.read(), "the crew changes no byte"

    # A name with characters no sheet name holds.
    path = make("named.xlsx", "--name", "R&D [line 1]: \u8a18\u9304/test", "--sheet-rows", "50")
    workbook = check_workbook(read, path, None, header, rows, 50, False,
                              ["R&D _line 1__ \u8a18\u9304_test", "R&D _line 1__ \u8a18\u9304_test (2)"])
    if workbook is not None:
        assert workbook.properties.title == "R&D [line 1]: \u8a18\u9304/test", workbook.properties.title

    for options in SHAPES:
        check_shaped(read, his2dbf, history, work, options)

    # No records: the header alone.
    empty = os.path.join(work, "empty.HIS")
    make_history(empty, 0)
    empty_header, empty_rows = table_text(his2dbf, empty, work, False)
    path = os.path.join(work, "empty.xlsx")
    subprocess.run([make_workbook, empty, path], check=True)
    workbook = check_workbook(read, path, "empty", empty_header, empty_rows, 1048575, False)
    check_properties(path, workbook, "empty", empty_rows, False, version)
    print("workbooks of make_workbook and of %d shapes read back by zipfile, zip -T, unzip -t and %s"
          % (len(SHAPES), reader))


if __name__ == "__main__":
    main()
