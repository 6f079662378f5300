#!/usr/bin/env python3
"""Writes the workbook fixtures of tst_workbook into fixtures/ (python3-openpyxl, python3-xlwt).

The fixtures are checked in; run this again only to change them.
"""
import datetime
import os
import struct

import openpyxl
import xlwt

from make_biff_fixtures import SHOWN_FORMATS, format_name
from xlsx_parts import package, with_styles, zip_bytes

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")
HOSTILE = os.path.join(HERE, "hostile")

# Column A decides where reading stops: rows 2 and 3 hold data, rows 4 to 7 are empty,
# row 8 holds data, rows 9 to 13 are empty, row 14 is past the end.
DATA_ROWS = {2: "ann", 3: "bob", 8: "cy", 14: "late"}


def write_xlsx():
    book = openpyxl.Workbook()
    first = book.active
    first.title = "Notes"
    first["A1"] = "not the active sheet"
    sheet = book.create_sheet("Staff")
    headings = ["UserName", "  First Name  ", "E-Mail", 2024, None, "After the gap"]
    for column, heading in enumerate(headings, start=1):
        if heading is not None:
            sheet.cell(row=1, column=column, value=heading)
    for row, name in DATA_ROWS.items():
        sheet.cell(row=row, column=1, value=name)
    # Formatted numbers and dates, one a column in row 2.
    cells = [
        (1234.5, "General"),
        (3.7, "0"),
        (3.14159, "0.00"),
        (1234567, "#,##0"),
        (-1234.567, "#,##0.00"),
        (0.25, "0%"),
        (0.12345, "0.00%"),
        (datetime.datetime(2024, 3, 14), "mm-dd-yy"),  # built-in 14: the short date
        (datetime.datetime(2024, 3, 14), "yyyy-mm-dd"),
        (datetime.datetime(2024, 3, 14), "d-mmm-yy"),
        (datetime.datetime(2024, 3, 14, 15, 5, 9), "h:mm AM/PM"),
        (datetime.datetime(2024, 3, 14, 15, 5, 9), "h:mm:ss"),
        (1.5, "[h]:mm"),
        ("00123", "@"),
        (1 / 3, "General"),
        (123456789012, "General"),
        (5551234567, "000-000-0000"),
        (-2, "0.00;(0.00)"),
    ]
    for offset, (value, code) in enumerate(cells):
        cell = sheet.cell(row=2, column=2 + offset, value=value)
        cell.number_format = code
    sheet.cell(row=3, column=28, value="in AB")
    book.active = 1
    book.save(os.path.join(HERE, "staff.xlsx"))


def write_xls():
    book = xlwt.Workbook()
    sheet = book.add_sheet("Staff")
    other = book.add_sheet("Second")
    other.write(0, 0, "second sheet")
    for column, heading in enumerate(["UserName", "First Name", "Hired", "Salary"]):
        sheet.write(0, column, heading)
    for row, name in DATA_ROWS.items():
        sheet.write(row - 1, 0, name)
    date_style = xlwt.easyxf(num_format_str="yyyy-mm-dd")
    money_style = xlwt.easyxf(num_format_str="#,##0.00")
    sheet.write(1, 1, "Ann")
    sheet.write(1, 2, datetime.date(2024, 3, 14), date_style)
    sheet.write(1, 3, 1234.5, money_style)
    sheet.write(1, 4, 42)
    sheet.write(1, 5, 1 / 3)
    book.save(os.path.join(HERE, "staff.xls"))


CSV = (
    'UserName,FirstName,Note,EmailAddress\r\n'
    'ann,Ann,"says ""hi""",ann@example.com\r\n'
    'bob,Bob,"two\r\nlines",\r\n'
    '"cy, jr",Cyrille,Zoë,\r\n'
)


def write_text():
    with open(os.path.join(HERE, "staff.csv"), "wb") as f:
        f.write(CSV.encode("utf-8"))
    # Windows-1252 bytes: 0xE9 is not valid UTF-8 alone.
    with open(os.path.join(HERE, "staff.txt"), "wb") as f:
        f.write("UserName\tFirstName\tCity\r\nrene\tRené\tOrléans, FR\r\n".encode("cp1252"))
    # Tab-separated UTF-16 behind its byte order mark, as spreadsheets save "Unicode Text".
    with open(os.path.join(HERE, "staff-utf16.txt"), "wb") as f:
        f.write("UserName\tFirstName\r\nlukasz\t\u0141ukasz\r\n".encode("utf-16"))
    # Comma-separated text under a workbook's name: the content decides.
    with open(os.path.join(HERE, "text-named.xls"), "wb") as f:
        f.write(b"UserName,FirstName\nzed,Zed\n")


def write_inline_1904():
    shared = ('<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
              '<si><r><t>Ri</t></r><r><t>ch</t></r><rPh><t>skipped</t></rPh></si></sst>')
    # No styles part: every number shows in General form, a serial date as its number.
    sheet = ('<row r="1"><c r="A1" t="inlineStr"><is><t xml:space="preserve"> Inline </t></is></c>'
             '<c t="s"><v>0</v></c><c t="b"><v>1</v></c><c t="e"><v>#N/A</v></c>'
             '<c><v>0.1</v></c></row>'
             '<row><c r="C2" t="str"><f>A1</f><v>from formula</v></c></row>')
    entries = package(sheet, shared, workbook_extra='<workbookPr date1904="1"/>')
    with open(os.path.join(HERE, "inline1904.xlsx"), "wb") as f:
        f.write(zip_bytes(entries))
    # The same serial under the 1904 system is four years and a day later.
    styled = package('<row r="1"><c r="A1" s="1"><v>0</v></c><c r="B1" s="1"><v>45000</v></c></row>',
                     workbook_extra='<workbookPr date1904="1"/>')
    styled["xl/styles.xml"] = (
        '<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
        '<numFmts count="1"><numFmt numFmtId="164" formatCode="yyyy\\-mm\\-dd"/></numFmts>'
        '<cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="164"/></cellXfs></styleSheet>')
    styled["xl/_rels/workbook.xml.rels"] = styled["xl/_rels/workbook.xml.rels"].replace(
        '</Relationships>',
        '<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
        'relationships/styles" Target="styles.xml"/></Relationships>')
    with open(os.path.join(HERE, "dates1904.xlsx"), "wb") as f:
        f.write(zip_bytes(styled))


def write_shown_formats():
    # The twins of make_biff_fixtures.py's shown-formats.xls files. The 1904 one carries, as
    # current spreadsheet programs write it, a second workbookPr in an extension, without
    # date1904.
    custom = {}
    for format_, _ in SHOWN_FORMATS:
        if isinstance(format_, str) and format_ not in custom:
            custom[format_] = 164 + len(custom)
    escape = lambda text: (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
                           .replace('"', "&quot;"))
    styles = ('<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
              '<numFmts count="%d">' % len(custom)
              + "".join('<numFmt numFmtId="%d" formatCode="%s"/>' % (number, escape(code))
                        for code, number in custom.items())
              + '</numFmts><cellXfs count="%d"><xf numFmtId="0"/>' % (len(SHOWN_FORMATS) + 1)
              + "".join('<xf numFmtId="%d" applyNumberFormat="1"/>'
                        % (custom[f] if isinstance(f, str) else f) for f, _ in SHOWN_FORMATS)
              + '</cellXfs></styleSheet>')
    rows = "".join('<row r="%d"><c r="A%d" t="inlineStr"><is><t>%s</t></is></c>'
                   '<c r="B%d" s="%d"><v>%r</v></c></row>'
                   % (row, row, escape(format_name(format_)), row, row, value)
                   for row, (format_, value) in enumerate(SHOWN_FORMATS, start=1))
    extension = ('<extLst><ext uri="{140A7094-0E35-4892-8432-C4E2EFE3B2F3}" '
                 'xmlns:x15="http://schemas.microsoft.com/office/spreadsheetml/2010/11/main">'
                 '<x15:workbookPr chartTrackingRefBase="1"/></ext></extLst>')
    for name, extra, end in (("shown-formats.xlsx", "", ""),
                             ("shown-formats-1904.xlsx", '<workbookPr date1904="1"/>', extension)):
        entries = with_styles(package(rows, workbook_extra=extra, workbook_end=end), styles)
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(zip_bytes(entries))


def write_escapes():
    # Texts with the package's _xHHHH_ escapes: shared (one in lower-case digits, one that is
    # no escape, one cut between two runs, one of the most characters a cell holds, each
    # escaped), inline, and a formula's text; each run read alone.
    shared = ('<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
              '<si><t>a_x000d_b</t></si><si><t>_x00G1_ and _x0041</t></si>'
              '<si><r><t>_x00</t></r><r><t>41_</t></r></si>'
              '<si><t>_x005F_x005F_ _x005f_</t></si>'
              '<si><t>' + "_x0041_" * 32767 + '</t></si></sst>')
    sheet = ('<row r="1"><c t="s"><v>0</v></c><c t="s"><v>1</v></c><c t="s"><v>2</v></c>'
             '<c t="s"><v>3</v></c><c t="inlineStr"><is><r><t>x_x0009_</t></r>'
             '<rPh><t>_x0041_</t></rPh></is></c>'
             '<c t="str"><f>A1</f><v>f_x0041_</v></c><c t="s"><v>4</v></c></row>')
    with open(os.path.join(HERE, "escapes.xlsx"), "wb") as f:
        f.write(zip_bytes(package(sheet, shared)))


def write_past_double():
    # Numbers written past the range of doubles, beside one in range.
    sheet = ('<row r="1"><c r="A1"><v>1e400</v></c><c r="B1"><v>-1E-400</v></c>'
             '<c r="C1"><v>2</v></c></row>')
    with open(os.path.join(HERE, "past-double.xlsx"), "wb") as f:
        f.write(zip_bytes(package(sheet)))


# Serials that are easy to misdate, under a date, a date-time and a time style in columns A to
# C: the last day before 1 March 2100 (past which a reader that counts 2100 a leap year drifts)
# and the first after, the last day, times that round to
# midnight, and in the 1904 system the first day, before and after the drift.
MISDATES = [73109, 73110, 2958465, 40000.999995, 0.999995, 1234567.75]
MISDATES_1904 = [0, 0.5, 71647, 71648, 2957003]


def write_xls_misdates():
    styles = [xlwt.easyxf(num_format_str=code)
              for code in ("yyyy-mm-dd", "dd/mm/yyyy hh:mm:ss", "h:mm:ss")]
    for name, serials, date1904 in (("dates-after-2100.xls", MISDATES, False),
                                    ("dates-1904.xls", MISDATES_1904, True)):
        book = xlwt.Workbook()
        book.dates_1904 = date1904
        sheet = book.add_sheet("dates")
        for row, value in enumerate(serials):
            for column, style in enumerate(styles):
                sheet.write(row, column, value, style)
        book.save(os.path.join(HERE, name))


def write_hostile():
    os.makedirs(HOSTILE, exist_ok=True)

    def save(name, data):
        with open(os.path.join(HOSTILE, name), "wb") as f:
            f.write(data)

    good = open(os.path.join(HERE, "staff.xlsx"), "rb").read()
    save("truncated.xlsx", good[: len(good) // 2])

    plain = package('<row r="1"><c r="A1" t="inlineStr"><is><t>' + "x" * 4000 + '</t></is></c></row>')
    data = bytearray(zip_bytes(plain, stored={"xl/worksheets/sheet1.xml"}))
    at = bytes(data).index(b"x" * 100)
    data[at + 50] = ord("y")
    save("badcrc.xlsx", bytes(data))

    bomb = package('<row r="1"><c r="A1" t="inlineStr"><is><t>a</t></is></c></row>' + " " * (200 << 20))
    save("bomb.xlsx", zip_bytes(bomb))

    laughs = ('<?xml version="1.0"?><!DOCTYPE sst [<!ENTITY a "aaaaaaaaaa">'
              + "".join('<!ENTITY %s "%s">' % (chr(98 + i), ("&%s;" % chr(97 + i)) * 10)
                        for i in range(8))
              + ']><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
                '<si><t>&i;</t></si></sst>')
    save("entities.xlsx", zip_bytes(package('<row r="1"><c r="A1" t="s"><v>0</v></c></row>', laughs)))

    external = package('<row r="1"><c r="A1" t="inlineStr"><is><t>a</t></is></c></row>',
                       workbook_doctype='<!DOCTYPE workbook [<!ENTITY e SYSTEM "file:///etc/passwd">]>')
    external["xl/workbook.xml"] = external["xl/workbook.xml"].replace(
        '<sheets>', '<fileVersion appName="&e;"/><sheets>')
    save("external-entity.xlsx", zip_bytes(external))

    shared = ('<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
              '<si><t>only</t></si></sst>')
    save("huge-index.xlsx", zip_bytes(package('<row r="1"><c r="A1" t="s"><v>4294967296</v></c></row>', shared)))
    save("bad-reference.xlsx", zip_bytes(package('<row r="1"><c r="XFE1"><v>1</v></c></row>')))
    save("long-cell.xlsx", zip_bytes(package(
        '<row r="1"><c r="A1" t="inlineStr"><is><t>' + "x" * 32768 + '</t></is></c></row>')))
    save("too-many-rows.xlsx", zip_bytes(package(
        '<row r="1"><c r="A1"><v>1</v></c></row><row r="100002"><c r="A100002"><v>1</v></c></row>')))
    save("rows-backwards.xlsx", zip_bytes(package(
        '<row r="5"><c r="A5"><v>1</v></c></row><row r="2"><c r="A2"><v>1</v></c></row>')))

    xls = open(os.path.join(HERE, "staff.xls"), "rb").read()
    save("truncated.xls", xls[:1536])

    # A BIFF record inside the Workbook stream claims more bytes than the stream holds.
    cut = bytearray(xls)
    sector = 1 << struct.unpack_from("<H", cut, 0x1E)[0]
    directory = 512 + struct.unpack_from("<I", cut, 0x30)[0] * sector
    stream = 512 + struct.unpack_from("<I", cut, directory + 128 + 116)[0] * sector
    at = stream
    for _ in range(12):
        at += 4 + struct.unpack_from("<H", cut, at + 2)[0]
    struct.pack_into("<H", cut, at + 2, 0xFFF0)
    save("truncated-biff.xls", bytes(cut))

    # The sector chain of the Workbook stream turns back on itself after three sectors.
    loop = bytearray(xls)
    sector = 1 << struct.unpack_from("<H", loop, 0x1E)[0]
    directory = 512 + struct.unpack_from("<I", loop, 0x30)[0] * sector
    fat = 512 + struct.unpack_from("<I", loop, 0x4C)[0] * sector
    start = struct.unpack_from("<I", loop, directory + 128 + 116)[0]
    third = struct.unpack_from("<I", loop, fat + 4 * struct.unpack_from("<I", loop, fat + 4 * start)[0])[0]
    struct.pack_into("<I", loop, fat + 4 * third, start)
    save("ole-loop.xls", bytes(loop))

    # The sheet gives its dimensions a second time, 65537 rows by 256 columns, in place of two
    # records of the same size after its first: a reader that sized its cells by the first
    # must not trust the second.
    twice = bytearray(xls)
    sector = 1 << struct.unpack_from("<H", twice, 0x1E)[0]
    directory = 512 + struct.unpack_from("<I", twice, 0x30)[0] * sector
    at = 512 + struct.unpack_from("<I", twice, directory + 128 + 116)[0] * sector
    seen = []
    while not (len(seen) >= 2 and seen[-2:] == [0x84, 0x26]):
        seen.append(struct.unpack_from("<H", twice, at)[0])
        at += 4 + struct.unpack_from("<H", twice, at + 2)[0]
    at -= 18  # the VCENTER and LEFTMARGIN records of the sheet
    struct.pack_into("<HHIIHHH", twice, at, 0x0200, 14, 0, 65537, 0, 256, 0)
    save("dimensions-twice.xls", bytes(twice))

    # A binary image under a workbook's name.
    save("binary.xlsx", b"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR" + bytes(range(256)) * 8)


if __name__ == "__main__":
    os.makedirs(HERE, exist_ok=True)
    write_xlsx()
    write_xls()
    write_text()
    write_inline_1904()
    write_past_double()
    write_escapes()
    write_xls_misdates()
    write_shown_formats()
    write_hostile()
