#!/usr/bin/env python3
"""Writes the user-import fixtures of tst_importwizard into fixtures/ (python3-openpyxl,
python3-xlwt).

The fixtures are checked in; run this again only to change them.
"""
import os

import openpyxl
import xlwt

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")

HEADINGS = ["User Name*", "Password", "First Name", "Last Name", "email address",
            "Phone Number", "Fax", "Extension", "Pager", "Cell", "Title", "Address1",
            "Address2", "City", "State", "Zip", "Group", "Location", "UserID", "UserPIN",
            "Notes"]


def user(name):
    return {1: name, 2: "Pw 5", 3: name.title(), 4: "Doe", 5: name + "@x.test"}


# Rows 2 and 5 are users; rows 4, 6 and 8 have no user name but a value in a matched column;
# row 3 is blank; row 7 holds a value only under Notes, which no destination takes; rows 9
# and 10 are blank and end the reading.
ROWS = {
    2: user("ann"),
    4: {3: "Between"},
    5: user("bob"),
    6: {5: "after@x.test"},
    7: {21: "a note"},
    8: {11: "Last"},
}


def write_xlsx(path):
    book = openpyxl.Workbook()
    sheet = book.active
    for column, heading in enumerate(HEADINGS, start=1):
        sheet.cell(row=1, column=column, value=heading)
    for row, cells in ROWS.items():
        for column, value in cells.items():
            sheet.cell(row=row, column=column, value=value)
    book.save(path)


def write_xls(path):
    book = xlwt.Workbook()
    sheet = book.add_sheet("Staff")
    for column, heading in enumerate(HEADINGS):
        sheet.write(0, column, heading)
    for row, cells in ROWS.items():
        for column, value in cells.items():
            sheet.write(row - 1, column - 1, value)
    book.save(path)


if __name__ == "__main__":
    os.makedirs(HERE, exist_ok=True)
    write_xlsx(os.path.join(HERE, "passed-rows.xlsx"))
    write_xls(os.path.join(HERE, "passed-rows.xls"))
