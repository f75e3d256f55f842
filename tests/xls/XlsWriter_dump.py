# Reads an .xls file with xlrd (an independent reader) and prints what it found as JSON:
# sheet names, then for the first sheet every cell (type, value, bold, horizontal and vertical
# alignment as xlrd numbers them) and the column infos.
import json
import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheet = book.sheet_by_index(0)
# "summary" keeps the output small for big sheets: only the first and the last row.
rows = range(sheet.nrows)
if len(sys.argv) > 2 and sys.argv[2] == "summary" and sheet.nrows > 2:
    rows = [0, sheet.nrows - 1]
cells = []
for r in rows:
    row = []
    for c in range(sheet.ncols):
        cell = sheet.cell(r, c)
        kind = {xlrd.XL_CELL_EMPTY: "empty", xlrd.XL_CELL_BLANK: "blank", xlrd.XL_CELL_NUMBER: "number",
                xlrd.XL_CELL_TEXT: "text"}.get(cell.ctype, str(cell.ctype))
        xf = book.xf_list[cell.xf_index]
        font = book.font_list[xf.font_index]
        row.append([kind, cell.value, bool(font.bold), xf.alignment.hor_align, xf.alignment.vert_align])
    cells.append(row)
cols = {str(c): [info.width, bool(info.hidden)] for c, info in sheet.colinfo_map.items()}
print(json.dumps({"sheets": book.sheet_names(), "nrows": sheet.nrows, "ncols": sheet.ncols,
                  "cells": cells, "cols": cols}, ensure_ascii=False))
