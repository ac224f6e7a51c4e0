#!/usr/bin/env python3
"""Writes seed plug-in files for fuzz_manifest_zip into the folder given:
archives with the manifest stored and deflated, first and later, behind a few
bytes standing for the library, and one with a comment."""
import io
import os
import sys
import zipfile

MANIFEST = b"Manifest-Version: 1.0\r\nplugin-name: Seed\r\nplugin-options: SEED1nnYnnn\r\n\r\n"


def archive(entries, compression, comment=b""):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", compression) as zf:
        for name, data in entries:
            zf.writestr(name, data)
        zf.comment = comment
    return out.getvalue()


def main(folder):
    os.makedirs(folder, exist_ok=True)
    seeds = {
        "stored": archive([("META-INF/MANIFEST.MF", MANIFEST)], zipfile.ZIP_STORED),
        "deflated": archive([("META-INF/MANIFEST.MF", MANIFEST * 4)], zipfile.ZIP_DEFLATED),
        "second": archive([("a.txt", b"x"), ("meta-inf/manifest.mf", MANIFEST)], zipfile.ZIP_DEFLATED),
        "comment": archive([("META-INF/MANIFEST.MF", MANIFEST)], zipfile.ZIP_STORED, b"note"),
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name + ".fmx"), "wb") as f:
            f.write(b"\x7fELF" + bytes(60) + data)


if __name__ == "__main__":
    main(sys.argv[1])
