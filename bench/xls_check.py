# Reads an .xls workbook back with xlrd (an independent reader) for the export benchmark's check
# of its own work: for each sheet its name, row count, heading row, first and last data rows.
import json
import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1], on_demand=True)
sheets = []
for i in range(book.nsheets):
    sheet = book.sheet_by_index(i)
    sheets.append({"name": sheet.name, "nrows": sheet.nrows, "heading": sheet.row_values(0),
                   "first": sheet.row_values(1), "last": sheet.row_values(sheet.nrows - 1)})
    book.unload_sheet(i)
print(json.dumps(sheets, ensure_ascii=False))
