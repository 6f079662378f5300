#!/usr/bin/env python3
"""Writes the .xls fixtures of tst_workbook whose records are laid out by hand (formula results,
strings continued across records, number formats, BIFF5 and Excel 4.0 files, damaged records)
into fixtures/ and fixtures/hostile/. Needs nothing but python3; the files are checked in.
"""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")
HOSTILE = os.path.join(HERE, "hostile")

END_OF_CHAIN, FREE, FAT_SECTOR = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD


def compound(stream, name="Workbook"):
    """A compound file of 512-byte sectors holding one stream (at least 4096 bytes, so that it
    lies in the regular sectors): the allocation table in the first sectors (at most 109), the
    directory after them, then the stream."""
    stream = stream + b"\0" * (max(4096, -(-len(stream) // 512) * 512) - len(stream))
    sectors = len(stream) // 512
    tables = 1
    while tables * 128 < tables + 1 + sectors:
        tables += 1
    assert tables <= 109
    first = tables + 1
    fat = ([FAT_SECTOR] * tables + [END_OF_CHAIN]
           + [first + 1 + i for i in range(sectors - 1)] + [END_OF_CHAIN])
    fat += [FREE] * (tables * 128 - len(fat))

    def entry(label, kind, child, start, size):
        e = bytearray(128)
        encoded = (label + "\0").encode("utf-16-le")
        e[0:len(encoded)] = encoded
        struct.pack_into("<HB", e, 64, len(encoded), kind)
        struct.pack_into("<III", e, 68, FREE, FREE, child)
        struct.pack_into("<II", e, 116, start, size)
        return bytes(e)

    directory = (entry("Root Entry", 5, 1, END_OF_CHAIN, 0)
                 + entry(name, 2, FREE, first, len(stream)) + bytes(128) * 2)
    header = bytearray(512)
    header[0:8] = b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"
    struct.pack_into("<HHHHH", header, 0x18, 0x3E, 3, 0xFFFE, 9, 6)
    struct.pack_into("<IIIIIIII", header, 0x2C, tables, tables, 0, 4096, END_OF_CHAIN, 0,
                     END_OF_CHAIN, 0)
    for i in range(109):
        struct.pack_into("<I", header, 0x4C + 4 * i, i if i < tables else FREE)
    return bytes(header) + struct.pack("<%dI" % len(fat), *fat) + directory + stream


def rec(kind, data=b""):
    return struct.pack("<HH", kind, len(data)) + data


def chars(text):
    """BIFF8 characters behind their flags byte: one byte each when they all fit, else two."""
    if all(ord(c) < 256 for c in text):
        return b"\0" + text.encode("latin-1")
    return b"\1" + text.encode("utf-16-le")


def ustr(text, count="<H"):
    return struct.pack(count, len(text)) + chars(text)


def bof(version, kind):
    if version == 0x0600:
        return rec(0x0809, struct.pack("<HHHHII", version, kind, 0x0DBB, 0x07CC, 0, 6))
    return rec(0x0809, struct.pack("<HHHH", version, kind, 0x0DBB, 0x07CC))


def xf(number_format):
    return rec(0x00E0, struct.pack("<HH", 0, number_format) + bytes(16))


def cell(row, column, style=0):
    return struct.pack("<HHH", row, column, style)


def formula(row, column, result, style=0):
    return rec(0x0006, cell(row, column, style) + result + struct.pack("<HIH", 0, 0, 0))


def special(kind, value=0):
    return struct.pack("<BBBBHH", kind, 0, value, 0, 0, 0xFFFF)


def workbook(sheet_name, cells, globals_=b"", version=0x0600, codepage=1200):
    """A workbook stream: the globals (code page, formats and styles given, one worksheet) and
    the worksheet's cell records."""
    if version == 0x0600:
        name = struct.pack("<B", len(sheet_name)) + chars(sheet_name)
    else:
        name = struct.pack("<B", len(sheet_name.encode("cp1252"))) + sheet_name.encode("cp1252")
    head = bof(version, 0x0005) + rec(0x0042, struct.pack("<H", codepage)) + globals_
    sheet_record_length = 4 + 6 + len(name)
    offset = len(head) + sheet_record_length + 4
    head += rec(0x0085, struct.pack("<IBB", offset, 0, 0) + name) + rec(0x000A)
    assert len(head) == offset
    return head + bof(version, 0x0010) + cells + rec(0x000A)


def formula_results():
    date_style = xf(0) + xf(14)
    cells = (
        formula(0, 1, struct.pack("<d", 1 / 7))
        + formula(1, 1, special(0)) + rec(0x0207, ustr("ABCDEF"))
        # A shared formula's record stands between the cell and its text.
        + formula(2, 1, special(0)) + rec(0x04BC, bytes(10))
        + rec(0x0207, ustr("\u041c\u043e\u0441\u043a\u0432\u0430"))
        + formula(3, 1, special(1, 1))
        + formula(4, 1, special(2, 0x07))
        + formula(5, 1, special(3))
        + formula(6, 1, struct.pack("<d", 45366), 1)
        # The text goes on in a CONTINUE record, in characters of two bytes.
        + formula(7, 1, special(0))
        + rec(0x0207, struct.pack("<H", 4) + b"\0ab")
        + rec(0x003C, b"\1" + "\u0416\u0451".encode("utf-16-le"))
        + formula(8, 1, special(1, 0))
        + formula(9, 1, special(2, 0x2A))
    )
    return compound(workbook("Formulas", cells, date_style))


def shared_strings(extra_index=None):
    rich = struct.pack("<HBH", 4, 0x08, 2) + b"Rich" + bytes(8)
    extended = struct.pack("<HBI", 3, 0x04, 6) + b"Ext" + bytes(6)
    split = struct.pack("<HB", 6, 0) + b"abc"
    sst = (rec(0x00FC, struct.pack("<II", 4, 4) + ustr("plain") + split)
           + rec(0x003C, b"\1" + "\u00e9\u0142\u00df".encode("utf-16-le") + rich + extended))
    cells = b"".join(rec(0x00FD, cell(i, 0) + struct.pack("<I", i)) for i in range(4))
    if extra_index is not None:
        cells += rec(0x00FD, cell(4, 0) + struct.pack("<I", extra_index))
    return compound(workbook("Strings", cells, sst))


def formats():
    codes = {164: "dd.mm.yyyy", 165: "hh:mm:ss", 166: "[$-407]dddd, d. mmmm yyyy hh:mm",
             167: "0.0%", 168: "_-* #,##0.00 [$\u20ac-407]_-", 169: '"days "0', 170: "mm:ss",
             171: "mmm-yy"}
    styles = b"".join(rec(0x041E, struct.pack("<H", code) + ustr(text))
                      for code, text in codes.items())
    styles += xf(0) + b"".join(xf(code) for code in codes)

    def number(row, style, value):
        return rec(0x0203, cell(row, 1, style) + struct.pack("<d", value))

    def rk(value, hundredths=False):
        if isinstance(value, int):
            return (value << 2) | 2 | (1 if hundredths else 0)
        bits = struct.unpack("<Q", struct.pack("<d", value))[0] >> 32
        return (bits & 0xFFFFFFFC) | (1 if hundredths else 0)

    cells = (
        rec(0x0204, cell(0, 0) + ustr("\u00c4cker"))
        + number(0, 1, 38406) + number(1, 2, 23640 / 86400) + number(2, 3, 45366.5)
        + number(3, 4, 0.974) + number(4, 5, 1234.5) + number(5, 6, 12)
        + number(6, 7, 1.5) + number(7, 8, 0.5 / 24) + number(8, 9, 45366)
        + rec(0x00BD, struct.pack("<HH", 9, 0) + struct.pack("<HI", 0, rk(42))
              + struct.pack("<HI", 0, rk(123, True)) + struct.pack("<HI", 1, rk(38406.0))
              + struct.pack("<H", 2))
        + rec(0x0205, cell(10, 0) + struct.pack("<BB", 1, 0))
        + rec(0x0205, cell(10, 1) + struct.pack("<BB", 0x17, 1))
    )
    return compound(workbook("Bl\u00e4tt1", cells, styles))


# Number formats against what a spreadsheet shows, as format (a code, or the number of a built-in
# format) and value; row i of a sheet holds the format's name in column A and the value under it
# in column B. The .xlsx twins are written by make_fixtures.py.
SHOWN_FORMATS = [
    ("00000", 2108), ("000", 7), ("0000", 42),
    ("[<=9999999]###-####;(###) ###-####", 6175550123),
    ("[<=9999999]###-####;(###) ###-####", 5550123), ("000-00-0000", 123456789),
    ("0.0%", 0.974), (9, 0.5), (10, 0.12345),
    ('"$"#,##0.00', 1234.5), ('"$"#,##0.00_);[Red]\\("$"#,##0.00\\)', -1234.5),
    ("#,##0.00 [$\u20ac-1]", 1234.5), (3, 1234567),
    ("dddd, mmmm d, yyyy", 45366), ("[$-409]mmmm d, yyyy", 45366), ("d-mmm-yy", 45366),
    ("yyyy-mm-dd", 45366), ("yyyy-mm-dd", 0), (14, 45366), ("m/d/yyyy h:mm", 45366.5),
    ("h:mm AM/PM", 0.75), ("[h]:mm", 12.3), (46, 1.5), ("[mm]:ss", 0.0625), ("[ss]", 0.001),
    ("mm:ss.0", 0.00087),
    ("# ?/?", 1.5), (12, 0.75), ("# ?/?", 3.14159), ("?/?", 3.14159), (13, 3.14159),
    ("# ??/??", 1.5), ("# ?/4", 1.3), ("# ??/16", 2.5), ("# ?/?", 2), ("# ?/?", -1.5),
    ("0.00", 1234.5), (0, 1234.5), ("@", 42),
    # Fixed denominators past 64 bits, a text section in any place, built-ins that tables
    # misprint, weekdays before 1 March 1900, scaling commas behind tags, dates rounded past
    # the last day, negatives that round to zero, negative times, codes past 255 characters.
    ("?/100000", 1e14), ("?/16000", 6e14), ("0.00;@", -5), ("#,##0;@", -1234), ("@;0.00", -5),
    ('"x"@', 5), (47, 0.974 / 60), (39, 1234.5), (40, 1234.5),
    ("dddd, mmmm d, yyyy", 1), ("dddd, mmmm d, yyyy", 59), ("dddd, mmmm d, yyyy", 60),
    (",.", 1234567), ("[$-409],.", 1234567), ("[Red],.", 1234567),
    ("yyyy-mm-dd hh:mm:ss", 2958465.9999999), ("yyyy-mm-dd hh:mm:ss", 2958465.99999),
    ("0", -0.4), ("h:mm:ss", -0.25), ("[h]:mm", -1.5), ("yyyy-mm-dd", -1),
    ('"' + "x" * 252 + '"0', 5), ('"' + "x" * 253 + '"0', 5),
]


def format_name(format_):
    return format_ if isinstance(format_, str) else "built-in %d" % format_


def shown_formats(date1904):
    custom = {}
    for format_, _ in SHOWN_FORMATS:
        if isinstance(format_, str) and format_ not in custom:
            custom[format_] = 164 + len(custom)
    styles = b"".join(rec(0x041E, struct.pack("<H", number) + ustr(code))
                      for code, number in custom.items())
    ids = [custom[f] if isinstance(f, str) else f for f, _ in SHOWN_FORMATS]
    styles += xf(0) + b"".join(xf(number) for number in ids)
    if date1904:
        styles = rec(0x0022, struct.pack("<H", 1)) + styles
    cells = b"".join(rec(0x0204, cell(row, 0) + ustr(format_name(format_)))
                     + rec(0x0203, cell(row, 1, row + 1) + struct.pack("<d", value))
                     for row, (format_, value) in enumerate(SHOWN_FORMATS))
    return compound(workbook("Formats", cells, styles))


def biff5():
    def text(value):
        data = value.encode("cp1252")
        return struct.pack("<H", len(data)) + data

    cells = (rec(0x0204, cell(0, 0) + text("Ren\u00e9"))
             + formula(0, 1, special(0)) + rec(0x0207, text("Zo\u00eb"))
             + rec(0x027E, cell(1, 0) + struct.pack("<I", (7 << 2) | 2)))
    return compound(workbook("\u00dcbersicht", cells, version=0x0500, codepage=1252), "Book")


def active_chart():
    """A worksheet and a chart sheet, the window showing the chart."""
    def tab(name, kind, offset):
        return rec(0x0085, struct.pack("<IBB", offset, 0, kind) + struct.pack("<B", len(name))
                   + chars(name))
    head = (bof(0x0600, 0x0005) + rec(0x0042, struct.pack("<H", 1200))
            + rec(0x003D, struct.pack("<HHHHHHHHH", 0, 0, 0x3FCF, 0x2A4E, 0x38, 1, 0, 1, 0x258)))
    tabs_length = len(tab("Sheet1", 0, 0)) + len(tab("Chart1", 2, 0)) + len(rec(0x000A))
    sheet = bof(0x0600, 0x0010) + rec(0x0204, cell(0, 0) + ustr("x")) + rec(0x000A)
    chart = bof(0x0600, 0x0020) + rec(0x000A)
    at = len(head) + tabs_length
    return compound(head + tab("Sheet1", 0, at) + tab("Chart1", 2, at + len(sheet)) + rec(0x000A)
                    + sheet + chart)


def excel4():
    return (struct.pack("<HHHHH", 0x0409, 6, 0, 0x0010, 0)
            + struct.pack("<HH", 0x0204, 8 + 3) + cell(0, 0) + struct.pack("<H", 3) + b"abc"
            + struct.pack("<HH", 0x000A, 0))


def label_past_record():
    return compound(workbook("Sheet1", rec(0x0204, cell(2, 4) + struct.pack("<HB", 5000, 0)
                                           + b"short")))


def password():
    return compound(workbook("Sheet1", rec(0x0204, cell(0, 0) + ustr("x")),
                             rec(0x002F, struct.pack("<H", 0) + bytes(4))))


if __name__ == "__main__":
    os.makedirs(HOSTILE, exist_ok=True)
    for folder, name, data in (
            (HERE, "formula-results.xls", formula_results()),
            (HERE, "shared-strings-continued.xls", shared_strings()),
            (HERE, "number-formats.xls", formats()),
            (HERE, "biff5.xls", biff5()),
            (HERE, "shown-formats.xls", shown_formats(False)),
            (HERE, "shown-formats-1904.xls", shown_formats(True)),
            (HOSTILE, "excel4.xls", excel4()),
            (HOSTILE, "active-chart.xls", active_chart()),
            (HOSTILE, "label-past-record.xls", label_past_record()),
            (HOSTILE, "shared-string-missing.xls", shared_strings(extra_index=4)),
            (HOSTILE, "password.xls", password())):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
