"""Stop-status screen end to end: the real program under Xvfb against the sample data.

A user logs in, presses F5, double-clicks a stop reason and types a new one, clicks an exclude
flag, finds a customer with Ctrl+F and records a handler on the row found, exports with F8 and
answers Yes. Then the user sorts by the fee column with a click on its heading, edits a reason on
the first sorted row, exports the sorted list, sorts the other way and clicks the first row's flag,
and opens the stop-reason breakdown with F9 and exports its tables. Then the user sets the period
to one whole month ("to" 20 days past its end), presses F5, opens the twelve-month trend and exports
it: its last month is the month F5 listed. Last, F6 steps to the next row without a stop reason,
over handled ones, and wraps from the last row to the top. The rows are checked in the database by
their keys, the exported .XLS files are read back with xlrd, and the breakdown's total is checked
against the figures of the status bar. Screenshots go with the test output.
"""
import datetime
from decimal import ROUND_HALF_UP, Decimal
import collections
import glob
import os
import subprocess

import xlrd

from harness import DEMO_PASSWORD, E2EFailure, Harness, check, run

NEW_REASON = "moved to 'B' ERP\\2"
# Columns shown after the grid design, left to right (column 0 is the row-number header).
SHOWN = [1, 2, 3, 4, 6, 7, 31, 37, 39, 51, 52, 53]
SELECTION = (254, 254, 186)
FOUND_MARK = "찾은행"
SORTED_REASON = "요금 인상"
# Fees given to two listed privileges so that a sort by fee puts one first either way.
LOWEST_FEE, HIGHEST_FEE = "1000", "990000"
FEE_COLUMN = 31


def window_pixels(h, window):
    """The window's pixels as rows of (r, g, b) tuples."""
    raw, width, height = h.capture(window)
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
    # The grid's first rows, below the top panel and the header (the query lists dozens of rows),
    # in three bands of about two rows each: over the active row the Windows style paints the row
    # header highlighted across the first column's left line, so a line whole in any band counts.
    xs = set()
    for top in (110, 150, 190):
        columns = [[pixels[y][x] for y in range(top, top + 40)] for x in range(width)]
        xs.update(thin_uniform_runs(columns))
    # Not the grid's frame, nor the edges of a vertical scroll bar (a list longer than the window).
    xs = sorted(x for x in xs if 5 < x < width - 30)
    # A line on each side of every shown column: fewer (a capture taken while the grid is being
    # drawn) is a failure the caller's wait can retry, not an error.
    check(len(xs) >= len(SHOWN) + 1, "grid columns not found (%d lines)" % len(xs))
    right = xs[-1]
    # Just inside the right edge of the last column no text is drawn: only background and lines.
    rows = [[pixels[y][x] for x in range(right - 3, right)] for y in range(height)]
    # The row lines are the most common thin line, one row height apart; the first row starts a
    # row height above the first of them, at the header's bottom edge, wherever the top panel's
    # height puts it (the Windows style draws no line there under the last column).
    runs = [y for y in thin_uniform_runs(rows) if y < height - 40]
    check(len(runs) >= 3, "grid rows not found")
    grid_line = collections.Counter(rows[y][0] for y in runs).most_common(1)[0][0]
    lines = [y for y in runs if rows[y][0] == grid_line]
    check(len(lines) >= 2, "grid rows not found")
    ys = [lines[0] - (lines[1] - lines[0])] + lines
    # The last vertical lines close the shown columns from the right.
    edges = xs[-(len(SHOWN) + 1):]
    cells = {}
    for r in range(len(ys) - 1):
        for i, col in enumerate(SHOWN):
            cells[(col, r)] = ((edges[i] + edges[i + 1]) // 2, (ys[r] + ys[r + 1]) // 2)
    return cells, len(ys) - 1, right


def month_listed(h, first, last):
    """The status bar's figures for the rows F5 lists over [first, last] with the first-start
    filters: their number and their fee total as a whole amount."""
    rows = h.db_rows(
        "SELECT p.monfee FROM app_admin.app_priv p "
        "JOIN app_admin.app_user u ON u.user_id = p.user_id JOIN app_admin.app a ON a.app_id = p.app_id "
        "WHERE p.limitdate BETWEEN '%s' AND '%s' AND p.use_demo = 0 AND p.stopexcept = 0" % (first, last))
    total = sum((Decimal(fee or 0) for (fee,) in rows), Decimal(0))
    return len(rows), int(total.quantize(Decimal(1), rounding=ROUND_HALF_UP))


def date_boxes(h, window):
    """Centres of the two period boxes: the first two white runs on a line of the top panel
    where they lie furthest left (the period comes first on the panel; on a line through the
    boxes' text only later boxes, such as the month's, may show a white run whole)."""
    pixels, width, _ = window_pixels(h, window)
    best = None
    for y in range(8, 40):
        runs, start = [], None
        for x in range(width):
            white = pixels[y][x] == (255, 255, 255)
            if white and start is None:
                start = x
            elif not white and start is not None:
                if x - start >= 40:
                    runs.append(((start + x) // 2, y, start))
                start = None
        if len(runs) >= 2 and (best is None or runs[0][2] < best[0][2]):
            best = runs[:2]
    if best is None:
        raise E2EFailure("the period's boxes not found")

    def middle(run):
        # Halfway between the white's top and bottom at the box's left edge: a line found near
        # the box's border is no place to click.
        x, y, left = run
        top = bottom = y
        while top > 0 and pixels[top - 1][left + 2] == (255, 255, 255):
            top -= 1
        while bottom + 1 < len(pixels) and pixels[bottom + 1][left + 2] == (255, 255, 255):
            bottom += 1
        return x, (top + bottom) // 2, left
    return [middle(run) for run in best]


def set_date(h, window, box, current, day):
    """Moves a period box from the date it shows to another, section by section with the arrow
    keys (Tab steps from one section to the next): the day to 1 first, which every month has."""
    x, y, left = box
    # The click, halfway down the box near its left edge, puts the cursor in the year: under
    # Wine a click on the box's top line stepped the year up instead.
    h.click(window, left + 8, y)

    def step(diff):
        if diff:
            h.key(window, *(["Up"] * diff if diff > 0 else ["Down"] * -diff))

    h.key(window, "Tab", "Tab")
    step(1 - current.day)
    h.key(window, "shift+Tab", "shift+Tab")
    step(day.year - current.year)
    h.key(window, "Tab")
    step(day.month - current.month)
    h.key(window, "Tab")
    step(day.day - 1)


def active_rows(h, window):
    """The visible indexes of the rows drawn in the selection colour, read in the middle of the
    first column (a short number at its left, never the active cell's frame), and the cells."""
    cells, visible, _ = grid_cells(h, window)
    pixels, _, _ = window_pixels(h, window)
    return [r for r in range(visible) if pixels[cells[(1, r)][1]][cells[(1, r)][0]] == SELECTION], cells


def active_row(h, window):
    """The visible index of the one selected row and the grid's cells."""
    selected, cells = active_rows(h, window)
    check(len(selected) == 1, "%d rows are selected, not one" % len(selected))
    return selected[0], cells


def listed_rows(h):
    """The rows F5 lists with the first-start filters, with the texts of their shown columns."""
    return h.db_rows(
        "SELECT u.user_name, p.user_id, p.app_id, a.app_name, u.hpno, u.email, p.stopname, p.stop_reason "
        "FROM app_admin.app_priv p JOIN app_admin.app_user u ON u.user_id = p.user_id "
        "JOIN app_admin.app a ON a.app_id = p.app_id "
        "WHERE p.limitdate BETWEEN CURDATE() - INTERVAL 30 DAY AND CURDATE() - INTERVAL 20 DAY "
        "AND p.use_demo = 0 AND p.stopexcept = 0 ORDER BY p.limitdate")


def listed_keys_and_fees(h):
    """(user id, product id, fee) of the listed rows, and the status bar's figures for them:
    their number and their fee total as a whole amount (half away from zero)."""
    rows = h.db_rows(
        "SELECT p.user_id, p.app_id, p.monfee FROM app_admin.app_priv p "
        "JOIN app_admin.app_user u ON u.user_id = p.user_id JOIN app_admin.app a ON a.app_id = p.app_id "
        "WHERE p.limitdate BETWEEN CURDATE() - INTERVAL 30 DAY AND CURDATE() - INTERVAL 20 DAY "
        "AND p.use_demo = 0 AND p.stopexcept = 0")
    total = sum((Decimal(fee) for _, _, fee in rows), Decimal(0))
    return rows, (len(rows), int(total.quantize(Decimal(1), rounding=ROUND_HALF_UP)))


def edit_in_input_box(h, window, prog, x, y, text):
    """Double-clicks the cell at x, y, replaces the text of the input box it opens and confirms it;
    returns the watch on the floating confirmation that follows (see confirmation_gone)."""
    h.click(window, x, y, double=True)
    box = h.wait_window("^자료 수정$", program=prog)
    h.key(box, "ctrl+a")
    h.type_text(box, text)
    watch = h.watch_windows()
    h.key(box, "Return")
    return watch


def confirmation_gone(h, watch):
    """Waits for the floating confirmation of an edit, watched for since before the edit, to show
    and close itself (a Wine run is slow at both: a key sent meanwhile goes to the message, not the
    main window)."""
    try:
        h.wait_for(lambda: watch.came_and_went() and not h.windows("^Veltorin$"), 20,
                   "the confirmation to show and close itself")
    except E2EFailure as e:
        left = h.windows("^Veltorin$")
        described = [subprocess.run(["xwininfo", "-display", h.display, "-id", w, "-stats", "-wm"],
                                    capture_output=True, text=True).stdout for w in left]
        raise E2EFailure("%s (windows mapped %r, gone %r; shown and titled Veltorin: %r)"
                         % (e, sorted(watch.mapped), sorted(watch.gone), described))
    finally:
        watch.close()


# The pixel rows of the grid: below the window's top panel, whose boxes may hold a blinking text
# cursor, and above the status bar, whose clock ticks.
GRID_ROWS = (45, -30)


def grid_shown(h, window, rows_at_least=2):
    """The grid's lines are found and show at least that many rows."""
    try:
        return grid_cells(h, window)[1] >= rows_at_least
    except E2EFailure:
        return False


def sort_click(h, window, x, y):
    """Clicks a column heading and waits until the grid is drawn sorted: its rows differ from
    those before the click and hold still, so that a click on "the first row" lands on the row
    the sort put there."""
    h.focus(window)
    h.x("mousemove", "--window", window, x, y)
    before = h.wait_painted(window, rows=GRID_ROWS, what="the grid under the pointer")
    h.click(window, x, y)
    h.wait_painted(window, changed_from=before, rows=GRID_ROWS, what="the sorted rows")


def heading(cells, column):
    """A point in the column-header cell of a shown column, one row height above its first row."""
    x, y0 = cells[(column, 0)]
    _, y1 = cells[(column, 1)]
    return x, y0 - (y1 - y0)


def buttons_at_bottom(h, window):
    """Centres of the push buttons in the bottom row of a window, left to right: the runs of
    non-background pixels right of the middle, on the pixel row through them where most are."""
    pixels, width, height = window_pixels(h, window)
    background = pixels[height - 2][width - 2]
    best = []
    for y in range(height - 3, height - 80, -1):
        runs, start = [], None
        for x in range(width // 2, width):
            inside = pixels[y][x] != background
            if inside and start is None:
                start = x
            elif not inside and start is not None:
                if x - start >= 30:
                    runs.append((start, x, y))
                start = None
        if len(runs) > len(best):
            best = runs
    return [((a + b) // 2, y) for a, b, y in best]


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
        # Two privileges from the middle of the list get the smallest and the largest fee.
        keys, _ = listed_keys_and_fees(h)
        check(len(keys) >= 6, "only %d listed privileges" % len(keys))
        lowest, highest = tuple(keys[len(keys) // 2][:2]), tuple(keys[len(keys) // 2 + 1][:2])
        for key, fee in ((lowest, LOWEST_FEE), (highest, HIGHEST_FEE)):
            h.db_exec("UPDATE app_admin.app_priv SET monfee = %s WHERE user_id = '%s' AND app_id = %s"
                      % (fee, key[0], key[1]))
        prog = h.launch()
        login = h.wait_window("^로그인$", program=prog)
        h.wait_login_ready(login)
        h.type_text(login, DEMO_PASSWORD)
        h.key(login, "Return")
        main = h.wait_window("^Veltorin v", program=prog)
        h.log("main window: " + h.window_title(main))
        # The designed column widths hold their values whole, which makes the grid wider than
        # the first-start window: widened, every shown column is on screen.
        h.x("windowmove", "--sync", main, 0, 0)
        h.x("windowsize", "--sync", main, 1560, 900)
        empty = h.wait_painted(main, rows=GRID_ROWS, what="the widened main window")

        h.key(main, "F5")
        listed = listed_rows(h)
        _, status = listed_keys_and_fees(h)
        h.wait_painted(main, changed_from=empty, condition=lambda: grid_shown(h, main), rows=GRID_ROWS,
                       what="the rows of F5")
        h.docs_picture("main-after-F5", h.screenshot("main-filled", main))
        cells, visible, _ = grid_cells(h, main)
        check(visible >= 2, "fewer than two rows visible after F5")

        # A new stop reason by double click and the input box.
        excluded_before = int(h.db_rows("SELECT COUNT(*) FROM app_admin.app_priv WHERE stopexcept = 1")[0][0])
        x, y = cells[(52, visible - 1)]
        watch = edit_in_input_box(h, main, prog, x, y, NEW_REASON)
        h.wait_for(lambda: h.db_rows("SELECT COUNT(*) FROM app_admin.app_priv WHERE stop_reason = '%s'"
                                     % NEW_REASON.replace("\\", "\\\\").replace("'", "\\'"))[0][0] == "1",
                   10, "the new stop reason in the database")
        confirmation_gone(h, watch)

        # The exclude flag by a single click on another row.
        x, y = cells[(53, visible - 2)]
        watch = h.watch_windows()
        h.click(main, x, y)
        h.wait_for(lambda: int(h.db_rows("SELECT COUNT(*) FROM app_admin.app_priv WHERE stopexcept = 1")[0][0])
                   == excluded_before + 1, 10, "one more excluded privilege")
        confirmation_gone(h, watch)

        # Find a customer by name with Ctrl+F: the found row is the selected one, and an edit on
        # it reaches that customer's privilege.
        target = unique_listed_name(listed)
        check(target is not None, "no customer name that occurs in one listed row only")
        name, user_id, app_id = target
        h.key(main, "ctrl+f")
        find = h.wait_window("^찾기$", program=prog)
        h.type_text(find, name)
        h.key(find, "Return")
        h.screenshot("find", None)
        h.key(find, "Escape")
        h.wait_for(lambda: not h.windows("^찾기$"), 10, "the find dialog to close")

        def one_selected():
            cells, visible, right = grid_cells(h, main)
            return len(selected_rows(h, main, cells, visible, right)) == 1

        try:
            h.wait_painted(main, condition=one_selected, rows=GRID_ROWS, timeout=10, what="the found row")
        except E2EFailure:
            pass  # the check below tells what is drawn instead
        cells, visible, right = grid_cells(h, main)
        selected = selected_rows(h, main, cells, visible, right)
        check(len(selected) == 1, "after the find %d rows are selected, not one" % len(selected))
        x, y = cells[(51, selected[0])]
        watch = edit_in_input_box(h, main, prog, x, y, FOUND_MARK)
        h.wait_for(lambda: h.db_rows("SELECT COUNT(*) FROM app_admin.app_priv WHERE stopname = '%s'"
                                     % FOUND_MARK)[0][0] == "1", 10, "the handler of the found row")
        edited = h.db_rows("SELECT user_id, app_id FROM app_admin.app_priv WHERE stopname = '%s'" % FOUND_MARK)
        check(edited == [[user_id, app_id]],
              "the find selected %r, not %s's privilege %r" % (edited, name, [user_id, app_id]))
        h.log("found %s in row %s/%s" % (name, user_id, app_id))
        confirmation_gone(h, watch)

        # Export with F8 and Yes.
        h.key(main, "F8")
        question = h.wait_window("^Veltorin$", program=prog)
        h.wait_painted(question, what="the export question")
        h.screenshot("export-question", None)
        h.key(question, "Return")
        h.wait_for(lambda: not h.windows("^Veltorin$"), 10, "the export question to close")
        # The workbook is written beside and renamed into place: once there, it is whole.
        h.wait_for(lambda: glob.glob(h.program_file("ExpExcel/Exp*.XLS")), 20, "the exported workbook")
        h.wait_painted(main, rows=GRID_ROWS, what="the main window after the export")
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
        exports = set(glob.glob(h.program_file("ExpExcel/Exp*.XLS")))

        # Sort by the fee: a click on its heading; the row of the smallest fee comes first, and
        # an edit on the first row reaches that privilege.
        h.key(main, "ctrl+Home")
        h.wait_painted(main, rows=GRID_ROWS, what="the list's first rows")
        cells, visible, _ = grid_cells(h, main)
        x, y = heading(cells, FEE_COLUMN)
        sort_click(h, main, x, y)
        h.screenshot("main-sorted", main)
        cells, visible, _ = grid_cells(h, main)
        x, y = cells[(52, 0)]
        watch = edit_in_input_box(h, main, prog, x, y, SORTED_REASON)
        h.wait_for(lambda: h.db_rows("SELECT user_id, app_id FROM app_admin.app_priv WHERE stop_reason = '%s'"
                                     % SORTED_REASON) != [], 10, "the reason of the first sorted row")
        edited = h.db_rows("SELECT user_id, app_id FROM app_admin.app_priv WHERE stop_reason = '%s'" % SORTED_REASON)
        check(edited == [list(lowest)], "the first row by fee edited %r, not %r" % (edited, lowest))
        confirmation_gone(h, watch)

        # The export writes the rows as sorted.
        h.key(main, "F8")
        question = h.wait_window("^Veltorin$", program=prog)
        h.key(question, "Return")
        h.wait_for(lambda: set(glob.glob(h.program_file("ExpExcel/Exp*.XLS"))) - exports, 20,
                   "the export of the sorted list")
        sheet = xlrd.open_workbook(
            (set(glob.glob(h.program_file("ExpExcel/Exp*.XLS"))) - exports).pop()).sheet_by_name("Sheet1")
        fees = [v for v in sheet.col_values(FEE_COLUMN - 1)[1:] if v != ""]
        check(len(fees) == status[0] and fees == sorted(fees), "the exported fees are not in order: %r" % fees)
        check(sheet.cell_value(1, 2) == lowest[0] and sheet.cell_value(1, 51) == SORTED_REASON,
              "the sorted export starts with %r" % sheet.row_values(1)[:4])

        # A second click sorts the other way: the flag of the first row is the largest fee's.
        x, y = heading(cells, FEE_COLUMN)
        sort_click(h, main, x, y)
        cells, visible, _ = grid_cells(h, main)
        x, y = cells[(53, 0)]
        watch = h.watch_windows()
        h.click(main, x, y)
        h.wait_for(lambda: h.db_rows("SELECT stopexcept FROM app_admin.app_priv WHERE user_id = '%s' AND app_id = %s"
                                     % highest)[0][0] == "1", 10, "the flag of the first row sorted downwards")
        confirmation_gone(h, watch)

        # The breakdown of the list: its total is the status bar's (the count and the fee total of
        # the rows F5 listed; the edits since change neither), and the sorted row's new reason has
        # a line of its own.
        h.key(main, "F9")
        breakdown = h.wait_window("^중지사유 분석$", program=prog)
        h.wait_painted(breakdown, condition=lambda: len(buttons_at_bottom(h, breakdown)) == 3,
                       what="the breakdown with its three buttons")
        h.docs_picture("breakdown", h.screenshot("breakdown", breakdown))
        buttons = buttons_at_bottom(h, breakdown)
        check(len(buttons) == 3, "the breakdown's buttons not found (%d)" % len(buttons))
        x, y = buttons[0]  # export to .XLS
        h.click(breakdown, x, y)
        h.wait_for(lambda: glob.glob(h.program_file("ExpExcel/중지사유분석_*.XLS")), 20, "the breakdown's workbook")
        tables = xlrd.open_workbook(glob.glob(h.program_file("ExpExcel/중지사유분석_*.XLS"))[0]).sheets()[0]
        check(tables.cell_value(0, 0) == "요약" and tables.cell_value(2, 0) == "전체",
              "the breakdown's summary: %r" % tables.row_values(2))
        total = (int(tables.cell_value(2, 1)), int(tables.cell_value(2, 2)))
        check(total == status, "the breakdown's total %r is not the status bar's %r" % (total, status))
        reasons = {tables.cell_value(r, 0): tables.cell_value(r, 1) for r in range(tables.nrows)}
        check(reasons.get(SORTED_REASON) == 1, "the breakdown has no line for %r" % SORTED_REASON)
        h.log("breakdown total %d rows, %d won, as the status bar" % total)

        # The trend: a period of exactly one month (its "to" 20 days past the month's end, where
        # F5 stops), F5, then the trend's tab. Its last month is that month, with the count and
        # the fee total the status bar shows for it.
        today = datetime.date.today()
        this_month = (today - datetime.timedelta(days=20)).replace(day=1)
        last_day = this_month - datetime.timedelta(days=1)
        first_day = last_day.replace(day=1)
        # The breakdown stays open; the main window comes over it to be typed into.
        h.activate(main)
        boxes = date_boxes(h, main)
        h.log("period boxes at %r" % (boxes,))
        set_date(h, main, boxes[0], today - datetime.timedelta(days=30), first_day)
        set_date(h, main, boxes[1], today, last_day + datetime.timedelta(days=20))
        before = h.wait_painted(main, rows=GRID_ROWS, what="the new period")
        h.key(main, "F5")
        month_status = month_listed(h, first_day, last_day)
        h.wait_painted(main, changed_from=before, condition=lambda: grid_shown(h, main), rows=GRID_ROWS,
                       what="the month's rows")
        h.screenshot("main-month", main)
        h.activate(breakdown)
        h.key(breakdown, "alt+t")
        h.wait_painted(breakdown, what="the trend")
        h.docs_picture("trend", h.screenshot("trend", breakdown))
        x, y = buttons_at_bottom(h, breakdown)[0]
        h.click(breakdown, x, y)
        h.wait_for(lambda: glob.glob(h.program_file("ExpExcel/중지추이_*.XLS")), 20, "the trend's workbook")
        trend = xlrd.open_workbook(glob.glob(h.program_file("ExpExcel/중지추이_*.XLS"))[0]).sheet_by_name("중지 추이")
        check(trend.nrows == 14, "the trend has %d lines, not a title, headings and twelve months" % trend.nrows)
        months = [trend.cell_value(r, 0) for r in range(2, 14)]
        check(months[-1] == last_day.strftime("%Y-%m"), "the trend's months: %r" % months)
        check(months == sorted(months) and len(set(months)) == 12, "the trend's months are not in order: %r" % months)
        last = (int(trend.cell_value(13, 1)), int(trend.cell_value(13, 2)))
        check(last == month_status, "the trend's last month %r is not the status bar's %r" % (last, month_status))
        h.log("trend's last month %s: %d rows, %d won, as the status bar after F5" % ((months[-1],) + last))

        # F6 steps to the next row without a stop reason in the grid's order (read from an export
        # of it): from just above a handled row, over it; from the last row, to the top. Each row
        # reached gets a reason by double click, so the database says which row it was.
        h.activate(main)
        exports = set(glob.glob(h.program_file("ExpExcel/Exp*.XLS")))
        h.key(main, "F8")
        question = h.wait_window("^Veltorin$", program=prog)
        h.key(question, "Return")
        h.wait_for(lambda: set(glob.glob(h.program_file("ExpExcel/Exp*.XLS"))) - exports, 20, "the month's export")
        sheet = xlrd.open_workbook(
            (set(glob.glob(h.program_file("ExpExcel/Exp*.XLS"))) - exports).pop()).sheet_by_name("Sheet1")
        order = [(sheet.cell_value(r, 2), str(int(float(sheet.cell_value(r, 0)))), sheet.cell_value(r, 51).strip())
                 for r in range(1, sheet.nrows)]

        def next_unhandled(start):
            for step in range(1, len(order) + 1):
                i = (start + step) % len(order)
                if not order[i][2]:
                    return i
            return None

        def one_active():
            try:
                return len(active_rows(h, main)[0]) == 1
            except E2EFailure:
                return False

        def f6_reaches(expected, mark):
            h.key(main, "F6")
            h.wait_for(one_active, 20, "the row F6 moved to")
            r, cells = active_row(h, main)
            x, y = cells[(52, r)]
            watch = edit_in_input_box(h, main, prog, x, y, mark)
            h.wait_for(lambda: h.db_rows("SELECT COUNT(*) FROM app_admin.app_priv WHERE stop_reason = '%s'"
                                         % mark)[0][0] == "1", 10, "the reason of the row F6 reached")
            got = h.db_rows("SELECT user_id, app_id FROM app_admin.app_priv WHERE stop_reason = '%s'" % mark)
            check(got == [list(order[expected][:2])],
                  "F6 reached %r, not the next unhandled row %r" % (got, order[expected][:2]))
            order[expected] = order[expected][:2] + (mark,)
            confirmation_gone(h, watch)

        handled = [i for i, row in enumerate(order) if row[2] and i >= 1]
        check(handled and len(order) - len(handled) >= 3, "the month has no handled row to step over")
        start = handled[0] - 1
        h.key(main, "ctrl+Home")
        h.wait_painted(main, rows=GRID_ROWS, what="the list's first rows")
        cells, visible, _ = grid_cells(h, main)
        check(start < visible, "the row above the first handled one (%d) is not on screen" % start)
        x, y = cells[(2, start)]
        h.click(main, x, y)
        h.wait_for(lambda: active_rows(h, main)[0] == [start], 20, "the row above the first handled one")
        expected = next_unhandled(start)
        check(expected > start + 1, "no handled row between %d and %d" % (start, expected))
        f6_reaches(expected, "F6-1")
        h.key(main, "ctrl+End")
        h.wait_painted(main, rows=GRID_ROWS, what="the list's last rows")
        wrapped = next_unhandled(len(order) - 1)
        f6_reaches(wrapped, "F6-2")
        h.screenshot("main-f6", main)
        h.log("F6 stepped over row %d to row %d and wrapped to row %d" % (handled[0] + 1, expected + 1, wrapped + 1))


if __name__ == "__main__":
    run(scenario)
