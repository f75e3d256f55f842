"""Start-up as a user sees it: address service -> cache -> update check -> system flag -> login
with a typed password -> main window; a second start is refused with its message; closing the
main window ends the program."""
import codecs
import json

from harness import DEMO_PASSWORD, Harness, check, run

ADDRESS_PATH = "/serverinfo/server-address-checker.php"
UPDATE_DIR = "/download/자동업데이트_v1/"


def scenario():
    with Harness("login_e2e") as h:
        h.log("MAC registered for the demo user: %r" % h.mac)
        prog = h.launch()
        login = h.wait_window("^로그인$", pid=prog.pid, program=prog, timeout=60)
        h.wait_login_ready(login)
        h.screenshot("login-window", login)

        # Everything before the login window ran in the right order over HTTP.
        requests = h.http_requests()
        h.log("requests so far: %s" % requests)
        check(len(requests) >= 2, "expected the address service and the update check, got %s" % requests)
        check(requests[0] == "GET %s 200" % ADDRESS_PATH,
              "first request should be the address service without a query: %s" % requests[0])
        check(requests[1] == "GET %sAutoVersionCheckerV1_lastver.txt 200" % UPDATE_DIR,
              "second request should read the checker's latest build: %s" % requests[1])
        downloaded = [r for r in requests[2:]]
        check("GET %sAutoVersionCheckerV1.exe 200" % UPDATE_DIR in downloaded and
              "GET %sfilechanger.exe 200" % UPDATE_DIR in downloaded,
              "the checker and the file changer should have been fetched: %s" % downloaded)

        # The cache beside the program: UTF-8 with a byte-order mark, the service's data.
        with open(h.program_file("server_address_setting.json"), "rb") as f:
            raw = f.read()
        check(raw.startswith(codecs.BOM_UTF8), "cache file should start with a BOM")
        cache = json.loads(raw[len(codecs.BOM_UTF8):].decode("utf-8"))
        names = [s["name"] for s in cache["servers"]]
        check(names == ["자동업데이트_런처", "사내메신저DB서버"], "cache servers: %s" % names)

        # The version checker ran with revision;program file name and left no new build.
        with open(h.program_file("AutoVersionCheckerV1.log"), encoding="utf-8") as f:
            checker_args = f.read().strip()
        check(checker_args.endswith(";" + h.exe.rsplit("/", 1)[1]) and checker_args.split(";")[0].isdigit(),
              "checker arguments: %r" % checker_args)

        # Log in with the typed password.
        h.type_text(login, DEMO_PASSWORD)
        h.key(login, "Return")
        main = h.wait_window("^Veltorin v", pid=prog.pid, program=prog, timeout=60)
        h.wait_painted(main, what="the main window")
        h.screenshot("main-window", main)
        check(not h.windows("^로그인$", pid=prog.pid), "the login window should be gone")

        # A second start shows its message (a box titled with the program's name; the text is in
        # the screenshot) and ends before any network or database access.
        before = len(h.http_requests())
        second = h.launch()
        box = h.wait_window("^Veltorin$", pid=second.pid, timeout=30)
        h.wait_painted(box, what="the second instance's message")
        h.screenshot("second-instance", box)
        check(not h.windows("^로그인$", pid=second.pid), "the second instance must not reach the login")
        # The look-up by process tells the two instances apart (not under Wine, see windows()).
        if not h.on_wine:
            check(main not in h.windows("", pid=second.pid) and main in h.windows("", pid=prog.pid),
                  "windows looked up by process: %s" % h.windows("", pid=second.pid))
        h.key(box, "Return")
        code = second.wait(timeout=30)
        check(code != 0, "the second instance should end with a failure code, got %s" % code)
        check(len(h.http_requests()) == before, "the second instance must not ask the services")
        check(prog.running(), "the first instance keeps running")

        # Closing the main window ends the program.
        h.close_window(main)
        code = prog.wait(timeout=30)
        check(code == 0, "closing the main window should end the program normally, got %s" % code)
        h.log("ok")


if __name__ == "__main__":
    run(scenario)
