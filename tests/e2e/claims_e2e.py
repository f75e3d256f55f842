"""Two staff members on one list: two instances of the real program (program folders and homes
of their own) under one Xvfb display, the first window above the second.

Both log in and press F5. Staff A double-clicks a stop reason: while A's input box is open the
row is claimed on the server, B's window marks that row's header within the refresh interval, and
B's double click on the same cell opens no box but a floating message. A cancels the box: the
claim is gone, B's mark goes, and B records the reason, which reaches the database. Screenshots of
both windows at each step go with the test output.
"""
import hashlib

from harness import DEMO_PASSWORD, E2EFailure, Harness, check, run
from stopstatus_e2e import GRID_ROWS, grid_cells, grid_shown, listed_rows, window_pixels

REASON = "claimed then worked"
REFRESH_S = 3


def claim_name(user_id, app_id):
    """The server lock's name of a privilege's claim (stopstatus::ClaimName)."""
    key = "app_admin\x1f%d\x1f%s" % (int(app_id), user_id.rstrip(" ").casefold())
    return "veltorin.claim." + hashlib.sha1(key.encode("utf-8")).hexdigest()


def inhouse_connections(h):
    return int(h.db_rows("SELECT COUNT(*) FROM information_schema.processlist WHERE user = 'qv_inhouse'")[0][0])


def start_staff(h, second, top, others=()):
    before = inhouse_connections(h)
    prog = h.launch(second=second)
    login = h.wait_window("^로그인$", program=prog)
    # The login takes typing once its own in-house connection shows (Harness.wait_login_ready);
    # the first instance's may still be there.
    h.wait_for(lambda: inhouse_connections(h) > before, 60, "the login's connection")
    h.wait_painted(login, what="the login window")
    h.type_text(login, DEMO_PASSWORD)
    h.key(login, "Return")
    main = h.wait_window("^Veltorin v", program=prog, exclude=others)
    h.x("windowmove", "--sync", main, 0, top)
    h.x("windowsize", "--sync", main, 1560, 470)
    empty = h.wait_painted(main, rows=GRID_ROWS, what="the main window")
    # Under Wine the X focus alone leaves the other staff's window the active one, which would
    # take the key.
    h.activate(main)
    h.key(main, "F5")
    h.wait_painted(main, changed_from=empty, condition=lambda: grid_shown(h, main), rows=GRID_ROWS,
                   what="the rows of F5")
    return prog, main


def claimed_keys(h, keys):
    """The keys whose claim a connection holds now."""
    sql = "SELECT " + ", ".join("IS_USED_LOCK('%s')" % claim_name(u, a) for u, a in keys)
    held = h.db_rows(sql)[0]
    return [k for k, v in zip(keys, held) if v not in (None, "", "NULL")]


def orange(p):
    """Near the mark's colour: styles shade a header's background (a gradient), so not exact."""
    r, g, b = p
    return r >= 225 and 150 <= g <= 225 and b <= 170 and r - b >= 80


def marked(h, window, row):
    """Whether the row header of a visible row shows the mark's colour (the row header lies left
    of the first column's cell)."""
    cells, _, _ = grid_cells(h, window)
    pixels, _, _ = window_pixels(h, window)
    _, y = cells[(1, row)]
    return sum(1 for x in range(2, 26) if orange(pixels[y][x])) >= 4


def scenario():
    with Harness("claims") as h:
        keys = [(r[1], r[2]) for r in listed_rows(h)]
        check(len(keys) >= 2, "only %d listed privileges" % len(keys))
        prog_a, a = start_staff(h, False, 0)
        prog_b, b = start_staff(h, True, 500, others=[a])
        h.screenshot("both-after-f5")
        cells, visible, _ = grid_cells(h, a)
        row = visible - 1
        check(not marked(h, b, row), "B's row is marked before anybody claimed it")

        # A opens the reason box of a row: the row is claimed while it is open.
        x, y = cells[(52, row)]
        h.click(a, x, y, double=True)
        box_a = h.wait_window("^자료 수정$", program=prog_a)
        h.wait_for(lambda: len(claimed_keys(h, keys)) == 1, 10, "A's claim on the server")
        key = claimed_keys(h, keys)[0]
        h.log("A claims %s/%s" % key)
        before = h.db_rows("SELECT stop_reason FROM app_admin.app_priv WHERE user_id = '%s' AND app_id = %s" % key)
        h.wait_for(lambda: marked(h, b, row), REFRESH_S + 5, "the mark in B's window")
        h.screenshot("a-box-open-b-marked")
        h.screenshot("b-marked", b)

        # B's double click on the same cell: no box, a floating message instead.
        cells_b, _, _ = grid_cells(h, b)
        x, y = cells_b[(52, row)]
        watch = h.watch_windows()
        h.click(b, x, y, double=True)
        def message_shown():
            watch._read()
            return bool(watch.mapped)
        h.wait_for(message_shown, 10, "B's floating message")
        h.screenshot("b-refused")
        # Under Wine windows can't be told apart by process: A's own box is the one to leave out.
        check(not [w for w in h.windows("^자료 수정$", pid=None if h.on_wine else prog_b.pid) if w != box_a],
              "B's input box opened on a row A works on")
        h.wait_for(lambda: watch.came_and_went(), 10, "B's floating message to close itself")
        watch.close()
        check(h.db_rows("SELECT stop_reason FROM app_admin.app_priv WHERE user_id = '%s' AND app_id = %s"
                        % key) == before, "B's refused edit changed the row")

        # A cancels: the claim goes, and with it B's mark.
        h.activate(box_a)  # B's window was the active one since B's click
        h.key(box_a, "Escape")
        h.wait_for(lambda: not h.windows("^자료 수정$"), 10, "A's box to close")
        h.wait_for(lambda: not claimed_keys(h, keys), 10, "A's claim to be released")
        h.wait_for(lambda: not marked(h, b, row), REFRESH_S + 5, "B's mark to go")
        h.screenshot("a-closed-b-unmarked")

        # B works the row now.
        h.click(b, x, y, double=True)
        box_b = h.wait_window("^자료 수정$", program=prog_b)
        check(claimed_keys(h, keys) == [key], "B's box claims another row")
        h.key(box_b, "ctrl+a")
        h.type_text(box_b, REASON)
        h.screenshot("b-box-open")
        h.key(box_b, "Return")
        h.wait_for(lambda: h.db_rows("SELECT stop_reason FROM app_admin.app_priv WHERE user_id = '%s' "
                                     "AND app_id = %s" % key) == [[REASON]], 10, "B's reason in the database")
        h.wait_for(lambda: not claimed_keys(h, keys), 10, "B's claim to be released")
        h.screenshot("both-end")


if __name__ == "__main__":
    run(scenario)
