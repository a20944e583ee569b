#!/usr/bin/env python3
"""Reads the grid's export files of one run with independent readers and prints what they
found as JSON: the sheets through xlrd and LibreOffice, the RTF files through LibreOffice, the
HTML through html.parser, the separated values through the csv module, both text forms by
decoding them. Usage: read_exports.py FOLDER (files NAME.xls .rtf .htm .csv .txt .utxt)."""
import csv
import glob
import html.parser
import io
import json
import os
import subprocess
import sys
import tempfile

import xlrd


class Cells(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows, self.cell = [], None

    def handle_starttag(self, tag, attrs):
        if tag == "tr":
            self.rows.append([])
        elif tag == "td":
            self.cell = ""

    def handle_endtag(self, tag):
        if tag == "td":
            self.rows[-1].append(self.cell)
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


def sheet(path):
    # No encoding override: the sheet names its own code page.
    book = xlrd.open_workbook(path)
    s = book.sheet_by_index(0)
    return [[{"type": s.cell_type(r, c), "value": s.cell_value(r, c)} for c in range(s.ncols)]
            for r in range(s.nrows)]


def convert(paths, target, outdir, profile):
    if paths:
        subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless",
                        "--convert-to", target, "--outdir", outdir] + paths,
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=250)


def ansi_or_utf8(data):
    """The code page's text, or UTF-8 behind its byte-order mark."""
    return data.decode("utf-8-sig") if data.startswith(b"\xef\xbb\xbf") else data.decode("gbk")


def main(folder):
    out = {}
    names = sorted({os.path.splitext(os.path.basename(p))[0] for p in glob.glob(os.path.join(folder, "*.*"))})
    with tempfile.TemporaryDirectory() as lo:
        profile = os.path.join(lo, "profile")
        convert(sorted(glob.glob(os.path.join(folder, "*.xls"))),
                'csv:Text - txt - csv (StarCalc):44,34,76', lo, profile)
        convert(sorted(glob.glob(os.path.join(folder, "*.rtf"))), "txt:Text (encoded):UTF8", lo, profile)
        for name in names:
            base = os.path.join(folder, name)
            found = {}
            if os.path.exists(base + ".xls"):
                found["xls"] = sheet(base + ".xls")
                with open(os.path.join(lo, name + ".csv"), encoding="utf-8", newline="") as f:
                    found["xls_office"] = list(csv.reader(f))
            if os.path.exists(base + ".rtf"):
                with open(os.path.join(lo, name + ".txt"), encoding="utf-8-sig") as f:
                    found["rtf_office"] = [line for line in f.read().splitlines() if line.strip()]
            if os.path.exists(base + ".htm"):
                parser = Cells()
                with open(base + ".htm", encoding="utf-8") as f:
                    parser.feed(f.read())
                found["htm"] = parser.rows
            if os.path.exists(base + ".csv"):
                with open(base + ".csv", "rb") as f:
                    text = ansi_or_utf8(f.read())
                found["csv"] = list(csv.reader(io.StringIO(text, newline=""), delimiter=";"))
            for ext, decode in (("txt", ansi_or_utf8), ("utxt", lambda b: b.decode("utf-16-le"))):
                if os.path.exists(base + "." + ext):
                    with open(base + "." + ext, "rb") as f:
                        text = decode(f.read())
                    found[ext] = [line.split("\t") for line in text.split("\r\n")] if text else []
            out[name] = found
    json.dump(out, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
