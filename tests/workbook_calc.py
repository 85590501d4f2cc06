"""his2dbf's workbooks as a spreadsheet shows them: LibreOffice Calc or
Gnumeric converts them to CSV text of the cells as they are shown, which
must be the text his2dbf writes with --format csv and the same options once
its numbers are shown with the workbook's four decimals (a value text cut
to 12 characters has fewer).

Usage: workbook_calc.py libreoffice SOFFICE HIS2DBF WORKDIR
       workbook_calc.py gnumeric SSCONVERT HIS2DBF WORKDIR
"""
import csv
import datetime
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


START = (2004, 10, 20, 23, 59, 11)
INTERVAL = 384  # 1.5 s


def make_history(path, count):
    """Three channels every 1.5 s across midnight, so that half the times
    have milliseconds; the second channel so wide that its lowest and
    highest readings have no text and many others a text cut to 12
    characters. LibreOffice shows hh:mm:ss of a time without its
    milliseconds, as the table's text does, but a time in the last half
    second of a day as the next midnight: no record falls there.
    Gnumeric shows it rounded to the nearest second."""
    raws = [[(k * 163) % 65536 for k in range(count)],
            [0 if k % 7 == 0 else 32768 + 97 * k for k in range(count)],
            [65535 - (k * 97) % 65536 for k in range(count)]]
    write_his(path, [(-20.0, 120.0, raws[0]), (-1e13, 1e13, raws[1]), (0.0, 5.5, raws[2])],
              start=START, interval=INTERVAL)


def read_csv(path):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.reader(f))


def shown_value(text):
    """A value text as the workbook's 0.0000 shows its number."""
    return text if text == "" else "%.4f" % float(text)


def rounded_times(text, options):
    """The texts of the table's time of a record (its time without the
    milliseconds) rounded to the nearest second: the text itself, or, for a
    time on a half second, the next second too (the day's fraction is a
    double, a little below or above the half). The records are 1.5 s apart
    from a whole second: those whose text is not a multiple of 3 s after
    the first have half a second more. A bucket's time is whole."""
    form = "%Y-%m-%dT%H:%M:%S" if "--iso-time" in options else "%Y/%m/%d %H:%M:%S"
    when = datetime.datetime.strptime(text, form)
    if "--every" not in options and (when - datetime.datetime(*START)).total_seconds() % 3 != 0:
        return {text, (when + datetime.timedelta(seconds=1)).strftime(form)}
    return {text}


def show_libreoffice(soffice, books, work):
    """One LibreOffice of its own for all of them: a profile in the work
    folder, the text as shown (the ninth option), comma-separated UTF-8."""
    shown_dir = os.path.join(work, "shown")
    profile = "file://" + os.path.abspath(os.path.join(work, "profile"))
    subprocess.run([soffice, "-env:UserInstallation=" + profile, "--headless", "--norestore",
                    "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true",
                    "--outdir", shown_dir] + books,
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
    return {book: os.path.join(shown_dir, os.path.splitext(os.path.basename(book))[0] + ".csv") for book in books}


def show_gnumeric(ssconvert, books, work):
    """ssconvert's text export with the cells as they are shown. Gnumeric
    says what it could not read on its standard error and still succeeds:
    that must be empty."""
    shown = {}
    for book in books:
        out = os.path.splitext(book)[0] + ".gnumeric.csv"
        done = subprocess.run([ssconvert, "-T", "Gnumeric_stf:stf_assistant", "-O", "separator=, format=preserve",
                               book, out], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=300)
        assert done.returncode == 0 and not done.stderr, (book, done.returncode, done.stderr[:2000])
        # Gnumeric shows a negative number with the minus sign (U+2212).
        with open(out, encoding="utf-8") as f:
            text = f.read().replace("\u2212", "-")
        with open(out, "w", encoding="utf-8") as f:
            f.write(text)
        shown[book] = out
    return shown


def main():
    reader, program, his2dbf, work = sys.argv[1:5]
    show, times_shown = {"libreoffice": (show_libreoffice, lambda text, options: {text}),
                         "gnumeric": (show_gnumeric, rounded_times)}[reader]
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
    shown = show(program, books, work)
    for (name, options), book in zip(SHAPES.items(), books):
        table = read_csv(os.path.join(work, name + ".csv"))
        calc = read_csv(shown[book])
        # A row's empty cells at its end are not written.
        calc = [row + [""] * (len(table[0]) - len(row)) for row in calc]
        assert len(calc) == len(table), (name, len(calc), len(table))
        assert calc[0] == table[0], (name, calc[0], table[0])
        for got, want in zip(calc[1:], table[1:]):
            assert got[0] in times_shown(want[0], options), (name, got, want)
            assert got[1:] == [shown_value(v) for v in want[1:]], (name, got, want)
        assert any("" in row[1:] for row in table[1:]), (name, "the fixture has empty values")
    print("%d workbooks shown by %s as his2dbf's CSV text" % (len(SHAPES), reader))


if __name__ == "__main__":
    main()
