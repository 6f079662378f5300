#!/usr/bin/env python3
"""Writes a workbook (KIND xls or xlsx) of CELLS numbers, 100 a row, each 1E+300 under one code
of 255 characters that shows it in about a thousand: the numbers' texts come to CELLS thousand
characters, from a file of a few kilobytes (.xlsx) or 18 bytes a cell (.xls).
Usage: number_texts_craft.py KIND CELLS OUT
"""
import struct
import sys

from make_biff_fixtures import cell, compound, rec, ustr, workbook, xf
from xlsx_parts import package, with_styles, zip_bytes

CODE = "0" + "%" * 254
VALUE = 1e300
COLUMNS = 100


def xls(cells):
    styles = rec(0x041E, struct.pack("<H", 164) + ustr(CODE)) + xf(0) + xf(164)
    records = b"".join(rec(0x0203, cell(n // COLUMNS, n % COLUMNS, 1) + struct.pack("<d", VALUE))
                       for n in range(cells))
    return compound(workbook("Numbers", records, styles))


def xlsx(cells):
    rows = []
    for row in range(-(-cells // COLUMNS)):
        count = min(COLUMNS, cells - row * COLUMNS)
        rows.append('<row r="%d">' % (row + 1) + '<c s="1"><v>1e300</v></c>' * count + "</row>")
    styles = ('<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
              '<numFmts count="1"><numFmt numFmtId="164" formatCode="%s"/></numFmts>'
              '<cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="164"/></cellXfs></styleSheet>'
              % CODE)
    # Stored, as a deflated sheet this alike passes the unpacking bound.
    return zip_bytes(with_styles(package("".join(rows)), styles),
                     stored={"xl/worksheets/sheet1.xml"})


kind, cells, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
with open(out, "wb") as f:
    f.write(xls(cells) if kind == "xls" else xlsx(cells))
