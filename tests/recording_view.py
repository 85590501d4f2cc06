"""Reads back what his2dbf shows of a recording, with Python's own parsers.

Usage: recording_view.py HIS2DBF WORKDIR SOURCEDIR

Writes its own history files and checks:
- the --info --json object, read with the json module, against statistics
  worked out here from the readings;
- the --chart SVG, read as XML: one strip per channel named "CH n", each
  strip's envelope reaching the readings' known lowest and highest values on
  the strip's own scale (one-sample spikes in a long recording), and the
  time labels of a recording that crosses midnight where their times are;
- that docs/sample-chart.svg is the chart the program draws of the sample.
"""
import json
import os
import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET

from his_file import write_his

SVG = "{http://www.w3.org/2000/svg}"


def draw(his2dbf, his, svg, *options):
    subprocess.run([his2dbf, "-q", "--chart", svg, *options, his], check=True)
    assert not os.path.exists(os.path.join(os.path.dirname(svg), "Buffer.dump"))
    return ET.parse(svg).getroot()


def path_points(d):
    numbers = d.replace("M", " ").replace("Z", " ").split()
    return [tuple(float(v) for v in p.split(",")) for p in numbers]


def strips(root):
    found = [g for g in root.iter(SVG + "g") if g.get("class") == "strip"]
    result = []
    for g in found:
        rect = next(r for r in g.iter(SVG + "rect") if r.get("class") == "plot")
        name = next(t for t in g.iter(SVG + "text") if t.get("class") == "name").text
        envelope = [p for p in g.iter(SVG + "path") if p.get("class") == "envelope"]
        points = path_points(envelope[0].get("d")) if envelope else []
        result.append((name, {k: float(rect.get(k)) for k in ("x", "y", "width", "height")}, points))
    return result


def check_long_recording(his2dbf, work):
    count = 1_000_000
    flat = [20000] * count
    spike = list(flat)
    spike[777_777] = 65535  # one sample wide, and at the ceiling
    dip = list(flat)
    dip[123_456] = 0
    dip[900_001] = 40000
    ramp = [k * 65535 // (count - 1) for k in range(count)]
    channels = [(-20.0, 120.0, ramp), (0.0, 16.0, spike), (4.0, 20.0, dip), (100.0, -50.0, flat)]
    his = os.path.join(work, "long.HIS")
    write_his(his, channels, (2024, 3, 18, 8, 0, 0), 256, offset=512)
    root = draw(his2dbf, his, os.path.join(work, "long.svg"))
    assert root.tag == SVG + "svg" and root.get("width") == "1200", root.attrib
    found = strips(root)
    assert [name for name, _, _ in found] == ["CH 1", "CH 2", "CH 3", "CH 4"], found
    for (name, rect, points), (_, _, readings) in zip(found, channels):
        ys = [y for _, y in points]
        xs = [x for x, _ in points]
        # Raw 65535 at the top edge of the strip, raw 0 at its bottom edge.
        def y_of(raw):
            return rect["y"] + (1 - raw / 65535) * rect["height"]
        assert abs(min(ys) - y_of(max(readings))) <= 0.051, (name, min(ys), y_of(max(readings)))
        assert abs(max(ys) - y_of(min(readings))) <= 0.051, (name, max(ys), y_of(min(readings)))
        assert rect["x"] <= min(xs) and max(xs) <= rect["x"] + rect["width"], name
        # Two points per column: the bounded drawing of a million readings.
        assert len(points) == 2 * int(rect["width"]), (name, len(points))
    print("long recording: 4 strips, spikes reach their edges")

    root = draw(his2dbf, his, os.path.join(work, "narrow.svg"), "--chart-width", "600")
    assert root.get("width") == "600"
    assert all(len(points) == 2 * int(rect["width"]) for _, rect, points in strips(root))

    # --from, --to and --channels shape the chart as they shape the table.
    root = draw(his2dbf, his, os.path.join(work, "shaped.svg"), "--channels", "2,4",
                "--from", "2024/03/18 09:00:00", "--to", "2024/03/18 10:00:00")
    found = strips(root)
    assert [name for name, _, _ in found] == ["CH 2", "CH 4"], found
    title = "".join(next(t for t in root.iter(SVG + "text") if t.get("class") == "title").itertext())
    assert "2024/03/18 09:00:00" in title and "2024/03/18 09:59:59" in title, title
    # Within that hour CH 2 is flat: its spike, 216 hours on, is left out.
    assert len({y for _, y in found[0][2]}) == 1, found[0][2][:4]
    refused = subprocess.run([his2dbf, "--chart", os.path.join(work, "none.svg"), "--channels", "5", his],
                             capture_output=True, text=True)
    assert refused.returncode == 1 and "it has no channel 5" in refused.stderr, refused
    assert not os.path.exists(os.path.join(work, "none.svg"))


def check_midnight(his2dbf, work):
    his = os.path.join(work, "midnight.HIS")
    # 23:30:00 for an hour at one reading a second, then one reading channel.
    write_his(his, [(0.0, 100.0, [k % 65536 for k in range(3600)])], (2004, 10, 20, 23, 30, 0), 256, offset=512)
    root = draw(his2dbf, his, os.path.join(work, "midnight.svg"))
    (_, rect, _), = strips(root)
    texts = [t for t in root.iter(SVG + "text")]
    times = [(t.text, float(t.get("x"))) for t in texts if t.get("class") == "time"]
    dates = [(t.text, float(t.get("x"))) for t in texts if t.get("class") == "date"]
    expected = ["23:30", "23:35", "23:40", "23:45", "23:50", "23:55",
                "00:00", "00:05", "00:10", "00:15", "00:20", "00:25", "00:30"]
    assert [label for label, _ in times] == expected, times
    for minutes, (label, x) in enumerate(times):
        # The axis runs from 23:30:00 over the hour the 3,600 readings cover.
        assert abs(x - (rect["x"] + minutes * 5 / 60 * rect["width"])) <= 0.051, (label, x)
    midnight_x = times[expected.index("00:00")][1]
    assert dates == [("2004/10/20", times[0][1]), ("2004/10/21", midnight_x)], dates
    title = "".join(next(t for t in texts if t.get("class") == "title").itertext())
    assert "2004/10/20 23:30:00" in title and "2004/10/21 00:29:59" in title, title
    print("midnight: labels and dates in place")


def check_json(his2dbf, work):
    # A name JSON must escape, with a byte that is not UTF-8.
    his = os.path.join(work.encode(), b'odd "name" \xff.HIS')
    readings = [0, 65535, 32768, 1, 65535, 12345]
    channels = [(-20.0, 120.0, readings), (0.0, 1e13, readings)]  # CH 2 from 6554 on is too wide for its field
    write_his(his.decode("utf-8", "surrogateescape"), channels, (2004, 10, 20, 23, 59, 58), 128, offset=512)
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
        assert (got["low"], got["high"]) == (low, high), got  # exactly, to compare readings with
        values = [low + r / 65535 * (high - low) for r, s in zip(raw, shown) if s]
        assert got["readings"] == 6 and got["at_floor"] == 1 and got["at_ceiling"] == 2, got
        assert got["empty"] == shown.count(False), got
        for name, expected in (("minimum", min(values)), ("maximum", max(values)),
                               ("mean", sum(values) / len(values))):
            assert abs(got[name] - expected) <= 1e-9 * max(1, abs(expected)), (name, got, expected)
    assert [c["name"] for c in info["channels"]] == ["CH 1", "CH 2"]
    print("json: one object, statistics agree")


def check_sample_chart(his2dbf, work, top):
    his = os.path.join(work, "sample.HIS")
    shutil.copyfile(os.path.join(top, "examples", "sample.HIS"), his)
    svg = os.path.join(work, "sample-chart.svg")
    draw(his2dbf, his, svg)
    with open(svg, "rb") as drawn, open(os.path.join(top, "docs", "sample-chart.svg"), "rb") as committed:
        assert drawn.read() == committed.read(), (
            "docs/sample-chart.svg is not what the program draws now: "
            "his2dbf --chart docs/sample-chart.svg examples/sample.HIS")
    print("sample chart: docs/sample-chart.svg is up to date")


def main():
    his2dbf, work, top = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    check_json(his2dbf, work)
    check_long_recording(his2dbf, work)
    check_midnight(his2dbf, work)
    check_sample_chart(his2dbf, work, top)
    print("recording view: all checks passed")


if __name__ == "__main__":
    main()
