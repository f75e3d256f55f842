"""Stop-status screen end to end: the real program under Xvfb against the sample data.

A user logs in, presses F5, double-clicks a stop reason and types a new one, clicks an exclude
flag, finds a customer with Ctrl+F and records a handler on the row found, exports with F8 and
answers Yes. The rows are then checked in the database and the exported .XLS is read back with
xlrd. Screenshots go with the test output.
"""
import collections
import glob
import os
import subprocess
import time

import xlrd

from harness import DEMO_PASSWORD, E2EFailure, Harness, check, run

NEW_REASON = "moved to 'B' ERP\\2"
# Columns shown after the grid design, left to right (column 0 is the row-number header).
SHOWN = [1, 2, 3, 4, 6, 7, 31, 37, 39, 51, 52, 53]
SELECTION = (254, 254, 186)
FOUND_MARK = "찾은행"


def window_pixels(h, window):
    """The window's pixels as rows of (r, g, b) tuples."""
    _, _, width, height = h.geometry(window)
    raw = subprocess.run(["import", "-display", h.display, "-window", str(window), "-depth", "8", "rgb:-"],
                         check=True, capture_output=True).stdout
    if len(raw) < width * height * 3:
        raise E2EFailure("short screen capture")
    return [[tuple(raw[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)]
            for y in range(height)], width, height


def thin_uniform_runs(lines):
    """Indexes of lines (pixel columns or rows) of one colour that differ from both neighbours:
    the 1-pixel grid lines, as opposed to wide stretches of background."""
    colours = [line[0] if len(set(line)) == 1 else None for line in lines]
    out = []
    for i in range(1, len(colours) - 1):
        c = colours[i]
        if c is not None and colours[i - 1] != c and colours[i + 1] != c:
            out.append(i)
    return out


def grid_cells(h, window):
    """Centres of the visible grid cells: {(column, visible row index): (x, y)}, the number of
    visible rows and the x of the grid's last vertical line (the right edge of the last column)."""
    pixels, width, height = window_pixels(h, window)
    # The grid's first rows, below the top panel and the header (the query lists dozens of rows).
    top, bottom = 110, 230
    columns = [[pixels[y][x] for y in range(top, bottom)] for x in range(width)]
    xs = [x for x in thin_uniform_runs(columns) if 5 < x < width - 10]  # not the grid's frame
    check(len(xs) >= len(SHOWN), "grid columns not found (%d lines)" % len(xs))
    left, right = xs[0], xs[-1]
    # Just inside the right edge of the last column no text is drawn: only background and lines.
    rows = [[pixels[y][x] for x in range(right - 3, right)] for y in range(height)]
    # The row lines are the most common thin line; the first row starts at the line above them
    # (the header's bottom edge), wherever the top panel's height puts it.
    runs = [y for y in thin_uniform_runs(rows) if y < height - 40]
    check(len(runs) >= 3, "grid rows not found")
    grid_line = collections.Counter(rows[y][0] for y in runs).most_common(1)[0][0]
    lines = [y for y in runs if rows[y][0] == grid_line]
    above = [y for y in runs if y < lines[0]]
    ys = ([above[-1]] if above else []) + lines
    check(len(ys) >= 3, "grid rows not found")
    # The last vertical lines close the shown columns from the right.
    edges = xs[-(len(SHOWN) + 1):]
    cells = {}
    for r in range(len(ys) - 1):
        for i, col in enumerate(SHOWN):
            cells[(col, r)] = ((edges[i] + edges[i + 1]) // 2, (ys[r] + ys[r + 1]) // 2)
    return cells, len(ys) - 1, right


def listed_rows(h):
    """The rows F5 lists with the first-start filters, with the texts of their shown columns."""
    return h.db_rows(
        "SELECT u.user_name, p.user_id, p.app_id, a.app_name, u.hpno, u.email, p.stopname, p.stop_reason "
        "FROM app_admin.app_priv p JOIN app_admin.app_user u ON u.user_id = p.user_id "
        "JOIN app_admin.app a ON a.app_id = p.app_id "
        "WHERE p.limitdate BETWEEN CURDATE() - INTERVAL 30 DAY AND CURDATE() - INTERVAL 20 DAY "
        "AND p.use_demo = 0 AND p.stopexcept = 0 ORDER BY p.limitdate")


def unique_listed_name(rows):
    """(name, user id, product id) of a listed customer whose name appears in no other shown
    cell of the list, so that the find has exactly one cell to land on."""
    # From the middle of the list first: the find must move past rows and wrap around to it.
    for row in rows[len(rows) // 3:] + rows[:len(rows) // 3]:
        name = row[0]
        holders = [r for r in rows if any(name.lower() in (text or "").lower() for text in r)]
        if len(holders) == 1:
            return name, row[1], row[2]
    return None


def selected_rows(h, window, cells, visible, right):
    """Visible rows drawn in the grid's selection colour (pale yellow), by the background just
    inside the right edge of the last column, where no text is drawn."""
    pixels, _, _ = window_pixels(h, window)
    out = []
    for r in range(visible):
        _, y = cells[(SHOWN[-1], r)]
        if pixels[y][right - 2] == SELECTION:
            out.append(r)
    return out


def scenario():
    with Harness("stopstatus") as h:
        listed_before = int(h.db_rows("SELECT COUNT(*) FROM app_admin.app_priv")[0][0])
        prog = h.launch()
        login = h.wait_window("^로그인$", program=prog)
        h.type_text(login, DEMO_PASSWORD)
        h.key(login, "Return")
        main = h.wait_window("^Veltorin v", program=prog)
        h.log("main window: " + h.window_title(main))
        # The designed column widths hold their values whole, which makes the grid wider than
        # the first-start window: widened, every shown column is on screen.
        h.x("windowmove", "--sync", main, 0, 0)
        h.x("windowsize", "--sync", main, 1560, 900)
        time.sleep(0.5)

        h.key(main, "F5")
        listed = listed_rows(h)
        time.sleep(2)
        h.screenshot("main-filled", main)
        cells, visible, _ = grid_cells(h, main)
        check(visible >= 2, "fewer than two rows visible after F5")

        # A new stop reason by double click and the input box.
        excluded_before = int(h.db_rows("SELECT COUNT(*) FROM app_admin.app_priv WHERE stopexcept = 1")[0][0])
        x, y = cells[(52, visible - 1)]
        h.click(main, x, y, double=True)
        box = h.wait_window("^자료 수정$", program=prog)
        h.key(box, "ctrl+a")
        h.type_text(box, NEW_REASON)
        h.key(box, "Return")
        h.wait_for(lambda: h.db_rows("SELECT COUNT(*) FROM app_admin.app_priv WHERE stop_reason = '%s'"
                                     % NEW_REASON.replace("\\", "\\\\").replace("'", "\\'"))[0][0] == "1",
                   10, "the new stop reason in the database")
        time.sleep(1)  # the confirmation closes itself

        # The exclude flag by a single click on another row.
        x, y = cells[(53, visible - 2)]
        h.click(main, x, y)
        h.wait_for(lambda: int(h.db_rows("SELECT COUNT(*) FROM app_admin.app_priv WHERE stopexcept = 1")[0][0])
                   == excluded_before + 1, 10, "one more excluded privilege")
        time.sleep(1)

        # Find a customer by name with Ctrl+F: the found row is the selected one, and an edit on
        # it reaches that customer's privilege.
        target = unique_listed_name(listed)
        check(target is not None, "no customer name that occurs in one listed row only")
        name, user_id, app_id = target
        h.key(main, "ctrl+f")
        find = h.wait_window("^찾기$", program=prog)
        h.type_text(find, name)
        h.key(find, "Return")
        time.sleep(0.5)
        h.screenshot("find", None)
        h.key(find, "Escape")
        h.wait_for(lambda: not h.windows("^찾기$"), 10, "the find dialog to close")
        time.sleep(0.5)
        cells, visible, right = grid_cells(h, main)
        selected = selected_rows(h, main, cells, visible, right)
        check(len(selected) == 1, "after the find %d rows are selected, not one" % len(selected))
        x, y = cells[(51, selected[0])]
        h.click(main, x, y, double=True)
        box = h.wait_window("^자료 수정$", program=prog)
        h.key(box, "ctrl+a")
        h.type_text(box, FOUND_MARK)
        h.key(box, "Return")
        h.wait_for(lambda: h.db_rows("SELECT COUNT(*) FROM app_admin.app_priv WHERE stopname = '%s'"
                                     % FOUND_MARK)[0][0] == "1", 10, "the handler of the found row")
        edited = h.db_rows("SELECT user_id, app_id FROM app_admin.app_priv WHERE stopname = '%s'" % FOUND_MARK)
        check(edited == [[user_id, app_id]],
              "the find selected %r, not %s's privilege %r" % (edited, name, [user_id, app_id]))
        h.log("found %s in row %s/%s" % (name, user_id, app_id))
        time.sleep(1)

        # Export with F8 and Yes.
        h.key(main, "F8")
        question = h.wait_window("^Veltorin$", program=prog)
        h.key(question, "Return")
        h.wait_for(lambda: glob.glob(h.program_file("ExpExcel/Exp*.XLS")), 20, "the exported workbook")
        time.sleep(1)
        h.screenshot("main-after", main)
        path = glob.glob(h.program_file("ExpExcel/Exp*.XLS"))[0]
        book = xlrd.open_workbook(path)
        sheet = book.sheet_by_name("Sheet1")
        headers = sheet.row_values(0)
        check(headers[51] == "사용중지 사유" and headers[1] == "프로그램", "headers of the sheet: %r" % headers[:4])
        reasons = sheet.col_values(51)[1:]
        check(NEW_REASON in reasons, "the new reason is not in the sheet")
        check(sheet.nrows - 1 >= 2, "the sheet has %d data rows" % (sheet.nrows - 1))
        check(listed_before == int(h.db_rows("SELECT COUNT(*) FROM app_admin.app_priv")[0][0]),
              "the number of privileges changed")
        h.log("exported %d rows to %s" % (sheet.nrows - 1, os.path.basename(path)))


if __name__ == "__main__":
    run(scenario)
