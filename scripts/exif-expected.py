#!/usr/bin/env python3
"""Writes tests/data/exif/expected.tsv: what the EXIF reader must report for each JPEG under
tests/data/exif, by a reader of the same rules written apart from the program's (see the table in
tests/data/README.md). Thumbnail sizes are decoded by ImageMagick's identify. The shot date,
model and orientation are checked against exiftool; a disagreement is printed and fails the run.

    scripts/exif-expected.py            # rewrites the table
    scripts/exif-expected.py --check    # compares with the table, writes nothing
"""
import os
import struct
import subprocess
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "exif")
SEARCH_SEGMENTS, SEARCH_BYTES, MAX_IFDS = 1024, 256 << 10, 32


def exif_block(data):
    """The first APP1 "Exif" segment before the first frame or scan, from its marker; None."""
    if data[:2] != b"\xff\xd8":
        return None
    pos = 2
    for _ in range(SEARCH_SEGMENTS):
        if pos > SEARCH_BYTES or len(data) - pos < 4 or data[pos] != 0xFF:
            return None
        marker = data[pos + 1]
        if marker == 0xFF:
            pos += 1
            continue
        if marker in (0x00, 0xD8, 0xD9, 0xDA) or (0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC)):
            return None
        if marker == 0x01 or 0xD0 <= marker <= 0xD7:
            pos += 2
            continue
        length = data[pos + 2] << 8 | data[pos + 3]
        if length < 2:
            return None
        if marker == 0xE1 and length >= 6 and data[pos + 4:pos + 8] == b"Exif":
            end = pos + 2 + length
            return data[pos:end] if end <= len(data) else None
        pos += 2 + length
    return None


class Tiff:
    def __init__(self, block):
        self.d = block[10:] if len(block) > 10 else b""
        self.fmt = "<" if self.d[:1] == b"I" else ">"

    def has(self, off, n):
        return off <= len(self.d) and len(self.d) - off >= n

    def u16(self, off):
        return struct.unpack(self.fmt + "H", self.d[off:off + 2])[0] if self.has(off, 2) else 0

    def u32(self, off):
        return struct.unpack(self.fmt + "I", self.d[off:off + 4])[0] if self.has(off, 4) else 0

    def text(self, off, n):
        out = b""
        while len(out) < n and self.has(off + len(out), 1) and self.d[off + len(out)] != 0:
            out += self.d[off + len(out):off + len(out) + 1]
        return out

    def find(self, tag):
        seen = []

        def walk(ifd):
            while ifd != 0:
                if len(seen) == MAX_IFDS or ifd in seen:
                    return 0
                seen.append(ifd)
                if not self.has(ifd, 2):
                    return 0
                count = self.u16(ifd)
                for i in range(count):
                    e = ifd + 2 + 12 * i
                    if not self.has(e, 12):
                        return 0
                    t = self.u16(e)
                    if t == tag:
                        return e
                    if t == 0x8769:
                        found = walk(self.u32(e + 8))
                        if found:
                            return found
                nxt = ifd + 2 + 12 * count
                if not self.has(nxt, 4):
                    return 0
                ifd = self.u32(nxt)
            return 0

        return walk(8)

    def orientation(self):
        if not self.has(8, 2):
            return 0
        for i in range(self.u16(8)):
            e = 10 + 12 * i
            if not self.has(e, 12):
                return 0
            if self.u16(e) == 0x0112:
                typ = self.u16(e + 2)
                v = self.u16(e + 8) if typ == 3 else self.u32(e + 8) if typ == 4 else 0
                return v if 1 <= v <= 8 else 0
        return 0


def thumbnail_size(jpeg):
    r = subprocess.run(["identify", "-format", "%wx%h", "jpeg:-"], input=jpeg, capture_output=True)
    return r.stdout.decode() if r.returncode == 0 and r.stdout else "undecodable"


def row(path):
    data = open(path, "rb").read()
    block = exif_block(data)
    date = model = b""
    w = h = toff = tlen = orient = 0
    thumb = "-"
    if block is not None:
        t = Tiff(block)
        x, y = t.find(0xA002), t.find(0xA003)
        if x and y:
            w, h = t.u16(x + 8), t.u16(y + 8)
            if w == 0:
                w, h = t.u32(x + 8), t.u32(y + 8)
        e = t.find(0x9003)
        if e:
            date = t.text(t.u32(e + 8), 20)
        e = t.find(0x0110)
        if e:
            model = t.text(e + 8, 4) if t.u32(e + 4) <= 4 else t.text(t.u32(e + 8), 20)
        orient = t.orientation()
        toff, tlen = t.find(0x0201), t.find(0x0202)
        if toff and tlen:
            off, n = t.u32(toff + 8), t.u32(tlen + 8)
            thumb = thumbnail_size(t.d[off:off + n]) if t.has(off, n) else "undecodable"
        else:
            toff = tlen = 0
    return date, model, w, h, toff, tlen, thumb, orient


def escape(b):
    return b.replace(b"\\", b"\\\\").replace(b"\t", b"\\t").replace(b"\n", b"\\n")


def exiftool(path):
    out = subprocess.run(["exiftool", "-n", "-s", "-s", "-s", "-f", "-DateTimeOriginal", "-Model", "-IFD0:Orientation",
                          path], capture_output=True).stdout.decode("utf-8", "replace").split("\n")
    return [v.strip() for v in out[:3]]


def main():
    names = sorted(os.path.relpath(os.path.join(d, f), ROOT) for d, _, fs in os.walk(ROOT) for f in fs
                   if f.lower().endswith((".jpg", ".jpeg")))
    lines = [b"file\tShotDate\tModel\tExifWidth\tExifHeight\tThumbOffsetEntry\tThumbLengthEntry\tThumbnail\tOrientation"]
    bad = 0
    for name in names:
        path = os.path.join(ROOT, name)
        date, model, w, h, toff, tlen, thumb, orient = row(path)
        lines.append(b"\t".join([name.encode(), escape(date), escape(model), b"%d" % w, b"%d" % h, b"%d" % toff,
                                 b"%d" % tlen, thumb.encode(), b"%d" % orient]))
        # exiftool reads the EXIF wherever it stands, as the reader does. (Its date may come from
        # XMP, with a zone after the 19 characters; its model is not cut at 20 bytes.)
        their = exiftool(path)
        mine = [date.decode("latin-1").strip() or "-", model.decode("latin-1").strip() or "-", str(orient or "-")]
        if not name.startswith("invalid/") and [their[0][:19], their[1][:20].strip() or "-", their[2]] != mine:
            print("exiftool differs: %s: ours %s, exiftool %s" % (name, mine, their))
            bad += 1
    text = b"\n".join(lines) + b"\n"
    target = os.path.join(ROOT, "expected.tsv")
    if "--check" in sys.argv:
        same = open(target, "rb").read() == text
        print("expected.tsv is " + ("up to date" if same else "out of date"))
        return 0 if same and not bad else 1
    open(target, "wb").write(text)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
