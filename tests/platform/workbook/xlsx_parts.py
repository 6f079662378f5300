"""The parts of an .xlsx package for the fixture writers: a package of one sheet, its styles,
and the zip of the parts."""
import io
import zipfile


def zip_bytes(entries, stored=()):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in entries.items():
            kind = zipfile.ZIP_STORED if name in stored else zipfile.ZIP_DEFLATED
            z.writestr(name, data, compress_type=kind)
    return buffer.getvalue()


def package(sheet, shared=None, workbook_extra="", workbook_doctype="", workbook_end=""):
    rels = ('<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
            'relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>')
    book_rels = ('<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                 '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/'
                 '2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>')
    if shared is not None:
        book_rels += ('<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/'
                      'officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>')
    book_rels += '</Relationships>'
    workbook = (workbook_doctype +
                '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
                'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
                + workbook_extra +
                '<sheets><sheet name="One" sheetId="1" r:id="rId1"/></sheets>' + workbook_end
                + '</workbook>')
    entries = {
        "_rels/.rels": rels,
        "xl/workbook.xml": workbook,
        "xl/_rels/workbook.xml.rels": book_rels,
        "xl/worksheets/sheet1.xml":
            '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
            '<sheetData>' + sheet + '</sheetData></worksheet>',
    }
    if shared is not None:
        entries["xl/sharedStrings.xml"] = shared
    return entries


def with_styles(entries, styles):
    entries["xl/styles.xml"] = styles
    entries["xl/_rels/workbook.xml.rels"] = entries["xl/_rels/workbook.xml.rels"].replace(
        '</Relationships>',
        '<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
        'relationships/styles" Target="styles.xml"/></Relationships>')
    return entries
