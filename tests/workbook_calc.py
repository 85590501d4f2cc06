"""his2dbf's workbooks as a spreadsheet shows them: LibreOffice converts
them to CSV text of the cells as they are shown, which must be the text
his2dbf writes with --format csv and the same options once its numbers are
shown with the workbook's four decimals (a value text cut to 12 characters
has fewer).

Usage: workbook_calc.py SOFFICE HIS2DBF WORKDIR
"""
import csv
import os
import shutil
import subprocess
import sys

from his_file import write_his

SHAPES = {
    "plain": [],
    "iso": ["--iso-time"],
    "portable": ["--names", "portable", "--channels", "2-3"],
    "range": ["--from", "2004/10/20 23:59:45", "--to", "2004/10/21 00:00:30"],
    "max": ["--every", "10s", "--agg", "max"],
    "mean": ["--every", "7s", "--iso-time"],
}


def make_history(path, count):
    """Three channels every 1.5 s across midnight, so that half the times
    have milliseconds; the second channel so wide that its lowest and
    highest readings have no text and many others a text cut to 12
    characters. LibreOffice shows hh:mm:ss of a time without its
    milliseconds, as the table's text does, but a time in the last half
    second of a day as the next midnight: no record falls there."""
    raws = [[(k * 163) % 65536 for k in range(count)],
            [0 if k % 7 == 0 else 32768 + 97 * k for k in range(count)],
            [65535 - (k * 97) % 65536 for k in range(count)]]
    write_his(path, [(-20.0, 120.0, raws[0]), (-1e13, 1e13, raws[1]), (0.0, 5.5, raws[2])],
              start=(2004, 10, 20, 23, 59, 11), interval=384)


def read_csv(path):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.reader(f))


def shown(text):
    """A value text as the workbook's 0.0000 shows its number."""
    return text if text == "" else "%.4f" % float(text)


def main():
    soffice, his2dbf, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    history = os.path.join(work, "calc.HIS")
    make_history(history, 80)
    books = []
    for name, options in SHAPES.items():
        for form in ("csv", "xlsx"):
            out = os.path.join(work, "%s.%s" % (name, form))
            subprocess.run([his2dbf, "-q", "--format", form] + options + [history, out], check=True)
        books.append(os.path.join(work, name + ".xlsx"))
    # One LibreOffice of its own for all of them: a profile in the work
    # folder, the text as shown (the ninth option), comma-separated UTF-8.
    shown_dir = os.path.join(work, "shown")
    profile = "file://" + os.path.abspath(os.path.join(work, "profile"))
    subprocess.run([soffice, "-env:UserInstallation=" + profile, "--headless", "--norestore",
                    "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true",
                    "--outdir", shown_dir] + books,
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
    for name in SHAPES:
        table = read_csv(os.path.join(work, name + ".csv"))
        calc = read_csv(os.path.join(shown_dir, name + ".csv"))
        expected = [table[0]] + [[row[0]] + [shown(v) for v in row[1:]] for row in table[1:]]
        # A row's empty cells at its end are not written.
        calc = [row + [""] * (len(table[0]) - len(row)) for row in calc]
        assert len(calc) == len(expected), (name, len(calc), len(expected))
        for got, want in zip(calc, expected):
            assert got == want, (name, got, want)
        assert any("" in row[1:] for row in table[1:]), (name, "the fixture has empty values")
    print("%d workbooks shown by LibreOffice as his2dbf's CSV text" % len(SHAPES))


if __name__ == "__main__":
    main()
