# Reads an .xls file with xlrd (an independent reader) and prints what it found as JSON:
# sheet names, then for the first sheet every cell (type, value, bold, horizontal and vertical
# alignment as xlrd numbers them) and the column infos. With "values", every sheet instead: its
# size, whether it is selected, the values of its rows and which cells of its first row are bold.
import json
import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
mode = sys.argv[2] if len(sys.argv) > 2 else ""


def bold(sheet, r, c):
    return bool(book.font_list[book.xf_list[sheet.cell_xf_index(r, c)].font_index].bold)


if mode == "values":
    each = [{"nrows": s.nrows, "ncols": s.ncols, "selected": bool(s.sheet_selected),
             "rows": [s.row_values(r) for r in range(s.nrows)],
             "bold": [bold(s, 0, c) for c in range(s.ncols)] if s.nrows else []}
            for s in book.sheets()]
    print(json.dumps({"sheets": book.sheet_names(), "each": each}, ensure_ascii=False))
    sys.exit(0)
sheet = book.sheet_by_index(0)
# "summary" keeps the output small for big sheets: only the first and the last row.
rows = range(sheet.nrows)
if mode == "summary" and sheet.nrows > 2:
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
