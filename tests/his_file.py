"""History files of the tests' own making, laid out as the recorder writes
them: a 32-byte header, a 28-byte entry per channel, then each channel's
readings as 16-bit words in whole blocks of 256."""
import struct


def write_his(path, channels, start=(2004, 10, 20, 23, 58, 50), interval=256, offset=None):
    """channels: list of (low, high, readings); start: (year, month, day,
    hour, minute, second); interval in 1/256 s; offset: where the readings
    begin, right after the channel table when None."""
    count = len(channels[0][2]) if channels else 0
    block = (count + 255) // 256 * 256
    if offset is None:
        offset = 32 + 28 * len(channels)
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
