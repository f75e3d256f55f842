"""End-to-end harness: the real Veltorin executable under Xvfb against real servers.

A scenario script does

    from harness import Harness
    with Harness("my_scenario") as h:
        prog = h.launch()
        login = h.wait_window("^로그인$", pid=prog.pid)
        h.type_text(login, "demo1234"); h.key(login, "Return")
        main = h.wait_window("^Veltorin v", pid=prog.pid)
        h.screenshot("main", main)
        rows = h.db_rows("SELECT ...")

CTest passes the build facts in the environment (see tests/e2e/CMakeLists.txt). The harness
starts Xvfb on a free display, loads the sample data into the test MariaDB (the CTest fixture's
server), registers this computer's MAC address for the demo staff member, starts the demo HTTP
services (address service and update folder, scripts/lib/demo-http.py) on the built-in address,
and prepares a temporary program folder with the executable and a private home (settings,
instance lock). Screenshots and logs go to build/e2e-output/<scenario>/.
"""
import ctypes
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

DEMO_USER = "kimjh"
DEMO_PASSWORD = "demo1234"


class E2EFailure(AssertionError):
    pass


def env(name, default=None):
    value = os.environ.get(name, default)
    if value is None:
        raise E2EFailure("missing environment variable %s (run the scenario through ctest)" % name)
    return value


def my_mac_address(source_dir):
    """The address the program reports for this computer (see scripts/lib/demo-http.py)."""
    return subprocess.run(["/usr/bin/python3", os.path.join(source_dir, "scripts/lib/demo-http.py"),
                           "--print-mac"], check=True, capture_output=True, text=True).stdout.strip()


class Program:
    """One run of the executable."""

    def __init__(self, popen, log_path):
        self.popen = popen
        self.pid = popen.pid
        self.log_path = log_path

    def wait(self, timeout=30):
        return self.popen.wait(timeout=timeout)

    def running(self):
        return self.popen.poll() is None

    def stop(self):
        if self.running():
            self.popen.terminate()
            try:
                self.popen.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.popen.kill()
                self.popen.wait()


class Harness:
    def __init__(self, name, register_mac=True, sample_data=True):
        self.name = name
        self.register_mac = register_mac
        self.sample_data = sample_data
        self.source_dir = env("VELTORIN_SOURCE_DIR")
        self.binary = env("VELTORIN_BIN")
        # The Windows build runs under Wine from a copy of dist/windows/ (scripts/windows-test).
        self.on_wine = self.binary.lower().endswith(".exe")
        self.license_host = env("VELTORIN_LICENSE_HOST")
        self.inhouse_host = env("VELTORIN_INHOUSE_HOST")
        self.update_host = env("VELTORIN_UPDATE_HOST")
        self.address_service_host = env("VELTORIN_ADDRESS_SERVICE_HOST")
        self.root_password = env("VELTORIN_TEST_ROOT_PASSWORD")
        self.output = os.path.join(env("VELTORIN_E2E_OUTPUT"), name)
        self.xvfb = None
        self.http = None
        self.programs = []
        self.display = None
        self.mac = ""
        self.bound_keys = {}  # character -> keycode of its own (see _bind_characters)
        self.helpers = []  # clipboard owners (see paste_text)

    # --- lifecycle -------------------------------------------------------------------------
    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, exc_type, exc, tb):
        if exc_type is not None:
            try:
                self.screenshot("failure")
            except Exception:
                pass
        self.stop()
        return False

    def start(self):
        shutil.rmtree(self.output, ignore_errors=True)
        os.makedirs(self.output)
        self.work = tempfile.mkdtemp(prefix="veltorin-e2e-")
        self.home = os.path.join(self.work, "home")
        # scripts/windows-test may run the scenarios against the program its installer put in
        # place; each scenario then starts without the files the program writes beside itself.
        self.installed = os.environ.get("VELTORIN_WINDOWS_INSTALLED") if self.on_wine else None
        self.program_folder = self.installed or os.path.join(self.work, "program")
        for d in (self.home, self.program_folder, os.path.join(self.home, "config"),
                  os.path.join(self.home, "runtime")):
            os.makedirs(d, exist_ok=True)
        os.chmod(os.path.join(self.home, "runtime"), 0o700)
        if self.installed:
            self._remove_written_files()
        else:
            if self.on_wine:
                shutil.copytree(env("VELTORIN_WINDOWS_DIST"), self.program_folder, dirs_exist_ok=True)
            shutil.copy2(self.binary, self.program_folder)
        self.exe = os.path.join(self.program_folder, os.path.basename(self.binary))
        self._start_xvfb()
        self._end_wine()  # Wine's desktop process must come up on this scenario's display
        if self.on_wine and os.environ.get("VELTORIN_TEST_FRESH_REGISTRY"):
            # Each scenario starts without program settings, as with its own HOME elsewhere. On
            # this display: the Wine server and desktop this starts may live on into the
            # program's start, whose windows then go to their display (started without one,
            # the program now and then showed no window at all).
            subprocess.run(["wine", "reg", "delete", r"HKCU\Software\VB and VBA Program Settings", "/f"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=self.program_env())
        self._seed_database()
        self._start_http()

    def stop(self):
        for p in self.programs:
            p.stop()
        self.programs = []
        for helper in self.helpers:
            if helper.poll() is None:
                helper.terminate()
                helper.wait(timeout=10)
        self.helpers = []
        self._end_wine()
        if self.http and self.http.poll() is None:
            self.http.terminate()
            self.http.wait(timeout=10)
        if self.xvfb and self.xvfb.poll() is None:
            self.xvfb.terminate()
            self.xvfb.wait(timeout=10)
        if getattr(self, "work", None):
            # Keep the program folder's files with the output for a look after a failure.
            shutil.copytree(self.program_folder, os.path.join(self.output, "program"), dirs_exist_ok=True,
                            ignore=shutil.ignore_patterns(os.path.basename(self.binary), "*.dll", "platforms",
                                                          "styles", "licenses", "*.qm"))
            if self.installed:
                self._remove_written_files()
            shutil.rmtree(self.work, ignore_errors=True)
            self.work = None

    # What the program writes beside itself (the installer leaves these alone).
    WRITTEN_FILES = ("config.ini", "server_address_setting.json", "FormIni", "log", "ExpExcel")

    def _remove_written_files(self):
        for name in self.WRITTEN_FILES:
            path = os.path.join(self.program_folder, name)
            if os.path.isdir(path):
                shutil.rmtree(path)
            elif os.path.exists(path):
                os.remove(path)

    def _end_wine(self):
        if self.on_wine:
            subprocess.run(["wineserver", "-k"], stderr=subprocess.DEVNULL)
            subprocess.run(["wineserver", "-w"], stderr=subprocess.DEVNULL)

    def _start_xvfb(self):
        # -noreset: by default Xvfb resets itself each time its last client disconnects, and a
        # client whose connection arrives while that is handled is dropped ("could not connect
        # to display"). Until the program's own connection stands, every xdotool look-up of the
        # harness is such a last client, so the program's start raced with those resets.
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "1600x1000x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.output, "xvfb.log"), "w"))
        os.close(w)
        with os.fdopen(r) as f:
            number = f.readline().strip()
        if not number:
            raise E2EFailure("Xvfb did not start")
        self.display = ":" + number
        # Xvfb writes the number once its sockets listen; this only checks that it answers.
        self._wait_for(lambda: subprocess.run(["xdpyinfo", "-display", self.display], stdout=subprocess.DEVNULL,
                                              stderr=subprocess.DEVNULL).returncode == 0, 10, "the X display")
        self._check_display_keeps_state()

    def _check_display_keeps_state(self):
        """A property set on the root window by one client is still there for the next: the
        server did not reset in between."""
        def xprop(*args):
            return subprocess.run(["xprop", "-display", self.display, "-root"] + list(args),
                                  capture_output=True, text=True)
        xprop("-f", "VELTORIN_E2E", "8s", "-set", "VELTORIN_E2E", "kept")
        if '"kept"' not in xprop("VELTORIN_E2E").stdout:
            raise E2EFailure("the X server resets when its last client leaves; a program that connects "
                             "meanwhile is dropped")

    def _start_http(self):
        self.http_log = os.path.join(self.output, "http-requests.log")
        ready = os.path.join(self.work, "http-ready")
        binds = [self._host_port(self.update_host), self._host_port(self.address_service_host)]
        cmd = ["/usr/bin/python3", os.path.join(self.source_dir, "scripts/lib/demo-http.py"),
               "--update-host", self.update_host, "--inhouse-host", self.inhouse_host,
               "--log", self.http_log, "--ready", ready]
        for b in binds:
            cmd += ["--bind", b]
        if self.on_wine:
            standin = env("VELTORIN_E2E_STANDIN")
            cmd += ["--checker", standin, "--file-changer", standin]
        self.http = subprocess.Popen(cmd, stderr=open(os.path.join(self.output, "http.err"), "w"))
        self._wait_for(lambda: os.path.exists(ready) or self.http.poll() is not None, 10, "HTTP services")
        if self.http.poll() is not None:
            raise E2EFailure("demo HTTP services ended: " + open(os.path.join(self.output, "http.err")).read())

    @staticmethod
    def _host_port(host):
        return host if ":" in host else host + ":80"

    def _seed_database(self):
        if self.sample_data:
            with open(os.path.join(self.source_dir, "scripts/sql/sample-data.sql"), "rb") as f:
                self._mariadb([], stdin=f.read())
        if self.register_mac:
            self.mac = my_mac_address(self.source_dir)
            self.db_exec("DELETE FROM qv_inhouse.user_mac WHERE mac_addr = '%s'" % self.mac)
            self.db_exec("INSERT INTO qv_inhouse.user_mac (user_id, mac_addr, block) VALUES ('%s', '%s', 0)"
                         % (DEMO_USER, self.mac))

    # --- the program -----------------------------------------------------------------------
    def program_env(self, home=None):
        home = home or self.home
        e = dict(os.environ)
        e.update({
            "DISPLAY": self.display,
            "QT_QPA_PLATFORM": "xcb",
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, "config"),
            "XDG_RUNTIME_DIR": os.path.join(home, "runtime"),
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
            "QT_ACCESSIBILITY": "0",
        })
        for k in ("ASAN_OPTIONS",):
            e.setdefault(k, "detect_leaks=0")
        if self.on_wine:
            # Wine takes the ANSI code page from the locale (949 for Korean). The program must
            # run from its folder alone: no plugin or DLL paths from the test environment.
            e.update({"LANG": "ko_KR.UTF-8", "LC_ALL": "ko_KR.UTF-8"})
            for k in ("QT_QPA_PLATFORM", "QT_PLUGIN_PATH", "WINEQT_PLUGIN_PATH", "WINEPATH"):
                e.pop(k, None)
        return e

    def launch(self, second=False):
        """Starts the program; second: a second instance on this computer, as a second staff
        member at another desk (see second_instance)."""
        n = len(self.programs) + 1
        log_path = os.path.join(self.output, "program-%d.log" % n)
        folder, exe, home = self.second_instance() if second else (self.program_folder, self.exe, self.home)
        command = ["wine", exe] if self.on_wine else [exe]
        p = subprocess.Popen(command, cwd=folder, env=self.program_env(home),
                             stdout=open(log_path, "w"), stderr=subprocess.STDOUT)
        prog = Program(p, log_path)
        self.programs.append(prog)
        return prog

    def second_instance(self):
        """(folder, executable, home) of a second instance: a program folder and a home of its
        own, so that the instance guard, the settings and the files beside the program are its
        own. Under Wine the guard's lock lies in the prefix's shared temporary folder, so there the
        executable gets another name (the guard is named after it)."""
        folder = os.path.join(self.work, "program-2")
        home = os.path.join(self.work, "home-2")
        exe_name = os.path.basename(self.exe)
        if self.on_wine:
            exe_name = exe_name[:-4] + "-2.exe"
        exe = os.path.join(folder, exe_name)
        if not os.path.exists(exe):
            for d in (folder, os.path.join(home, "config"), os.path.join(home, "runtime")):
                os.makedirs(d, exist_ok=True)
            os.chmod(os.path.join(home, "runtime"), 0o700)
            if self.on_wine:
                shutil.copytree(env("VELTORIN_WINDOWS_DIST"), folder, dirs_exist_ok=True)
                if os.path.exists(os.path.join(folder, os.path.basename(self.exe))):
                    os.remove(os.path.join(folder, os.path.basename(self.exe)))
            shutil.copy2(self.exe, exe)
        return folder, exe, home

    def program_file(self, relative):
        return os.path.join(self.program_folder, relative)

    # --- X: windows, keys, mouse, screenshots -----------------------------------
    def x(self, *args, check=True):
        r = subprocess.run(["xdotool"] + [str(a) for a in args], env=self.program_env(),
                           capture_output=True, text=True)
        if check and r.returncode != 0:
            raise E2EFailure("xdotool %s failed: %s" % (" ".join(map(str, args)), r.stderr.strip()))
        return r.stdout.strip()

    def windows(self, title_regex, pid=None):
        """Visible windows whose title matches (Python regex; xdotool's own matching is not
        reliable with Korean titles), of the process `pid` if given."""
        # xdotool joins several conditions with "or" unless told --all: "--pid P --name ''"
        # alone would match the windows of every process.
        if self.on_wine:
            # Wine runs the program in a process of its own (its windows carry that process's
            # id, not the one of the "wine" command started here), so there is no filtering.
            pid = None
        args = ["search", "--onlyvisible", "--all"] + (["--pid", pid] if pid is not None else []) + ["--name", ""]
        out = self.x(*args, check=False)
        found = []
        for w in out.split():
            title = self.x("getwindowname", w, check=False)
            if re.search(title_regex, title):
                found.append(w)
        return found

    def wait_window(self, title_regex, pid=None, timeout=30, program=None, exclude=()):
        """The first visible window whose title matches, of the process `pid` (by default the
        program's, if given), other than those in `exclude` (under Wine, where windows can't be
        told apart by process, another instance's); fails after the timeout or when the program
        ends first."""
        if pid is None and program is not None:
            pid = program.pid
        found = []

        def look():
            if program is not None and not program.running():
                raise E2EFailure("program ended (exit %s) while waiting for window %r; log:\n%s"
                                 % (program.popen.returncode, title_regex, open(program.log_path).read()))
            found[:] = [w for w in self.windows(title_regex, pid) if w not in exclude]
            return bool(found)

        self._wait_for(look, timeout, "window %r" % title_regex)
        return found[0]

    def window_title(self, window):
        return self.x("getwindowname", window)

    def focus(self, window):
        """Raises the window and waits until the X server gives it the keyboard: keys sent
        before go to whichever window had it."""
        self.x("windowraise", window, check=False)
        self.x("windowfocus", "--sync", window, check=False)
        self._wait_for(lambda: self.has_focus(window), 10, "the keyboard focus in window %s" % window)

    def activate(self, window):
        """Makes the window the program's active one, as a user does, by a click on it (near its
        bottom-left corner, where no control of the program's windows lies): under Wine the X
        focus alone leaves another of the program's windows active, and the keys go to that."""
        _, _, _, height = self.geometry(window)
        self.click(window, 8, height - 6)

    def has_focus(self, window):
        """The X input focus is on the window or on a window inside it (Wine focuses its own
        client windows)."""
        x11 = libx11()
        display = self._open_display(x11)
        try:
            focused, revert = ctypes.c_ulong(), ctypes.c_int()
            x11.XGetInputFocus(display, ctypes.byref(focused), ctypes.byref(revert))
            w = focused.value
            while w > 1:  # 0: none, 1: PointerRoot
                if w == int(window):
                    return True
                root, parent = ctypes.c_ulong(), ctypes.c_ulong()
                children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
                if not x11.XQueryTree(display, w, ctypes.byref(root), ctypes.byref(parent),
                                      ctypes.byref(children), ctypes.byref(count)):
                    return False
                if children:
                    x11.XFree(ctypes.cast(children, ctypes.c_void_p))
                if w == root.value:
                    return False
                w = parent.value
            return False
        finally:
            x11.XCloseDisplay(display)

    def type_text(self, window, text, delay_ms=30):
        if self.on_wine and any(ord(c) > 0x7E for c in text):
            # Wine's X keyboard delivers no character that has no key of its own (Korean users
            # type Hangul through an input method, which a test can't drive): such text goes in
            # as staff also put a customer's name in, pasted from the clipboard.
            self.paste_text(window, text)
            return
        self._bind_characters(text)
        self.focus(window)
        self.x("type", "--delay", delay_ms, "--", text)

    def paste_text(self, window, text):
        """Puts the text on the X clipboard (Wine hands it to the program as Unicode) and pastes
        it with Ctrl+V over the selection of the focused box."""
        owner = subprocess.Popen(["xclip", "-selection", "clipboard", "-quiet"], stdin=subprocess.PIPE,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=self.program_env())
        owner.stdin.write(text.encode("utf-8"))
        owner.stdin.close()
        self.helpers.append(owner)
        self._wait_for(lambda: subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True,
                                              env=self.program_env()).stdout == text.encode("utf-8"),
                       10, "the clipboard to hold the text")
        self.key(window, "ctrl+v")

    def _bind_characters(self, text):
        """Gives each character of the text that the keyboard map lacks (Hangul) a keycode of its
        own, bound once and never changed for the rest of the run.

        Left to itself, xdotool binds such a character to a scratch keycode for its key press
        and rebinds that keycode for the next character; the program reads the keyboard map only
        when it handles the press, by then possibly rebound, and under load typed other
        syllables than asked ("지지유 상회" for "임지유 상회")."""
        needed = [c for c in dict.fromkeys(text) if ord(c) > 0x7E]
        missing = [c for c in needed if c not in self.bound_keys]
        if not missing:
            return
        x11 = libx11()
        display = self._open_display(x11)
        try:
            low, high, per = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
            x11.XDisplayKeycodes(display, ctypes.byref(low), ctypes.byref(high))
            count = high.value - low.value + 1
            keysyms = x11.XGetKeyboardMapping(display, low.value, count, ctypes.byref(per))
            unused = [low.value + i for i in range(count)
                      if not any(keysyms[i * per.value + j] for j in range(per.value))]
            x11.XFree(ctypes.cast(keysyms, ctypes.c_void_p))
            # The map has only a few free keycodes; once they are taken, those of characters
            # typed by earlier calls (long since handled) are bound anew.
            reusable = [c for c in self.bound_keys if c not in needed]
            for c in missing:
                if unused:
                    code = unused.pop()
                elif reusable:
                    code = self.bound_keys.pop(reusable.pop(0))
                else:
                    raise E2EFailure("too many different characters to type at once: %r" % text)
                keysym = ord(c) if ord(c) <= 0xFF else 0x01000000 | ord(c)
                row = (ctypes.c_ulong * per.value)(*([keysym, keysym] + [0] * (per.value - 2)))
                x11.XChangeKeyboardMapping(display, code, per.value, row, 1)
                self.bound_keys[c] = code
            x11.XSync(display, 0)
        finally:
            x11.XCloseDisplay(display)

    def _open_display(self, x11):
        display = x11.XOpenDisplay(self.display.encode())
        if not display:
            raise E2EFailure("cannot open display " + self.display)
        return display

    def key(self, window, *keys):
        self.focus(window)
        self.x("key", "--delay", 50, *keys)

    def geometry(self, window):
        out = self.x("getwindowgeometry", "--shell", window)
        g = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])

    def click(self, window, x, y, button=1, double=False):
        """Clicks at (x, y) inside the window."""
        self.focus(window)
        self.x("mousemove", "--window", window, x, y)
        self.x("click", "--repeat", 2 if double else 1, "--delay", 80, button)

    def close_window(self, window):
        """Asks a window to close, as a window manager's close button does (WM_DELETE_WINDOW);
        there is no window manager under Xvfb to do it."""
        x11 = libx11()

        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                        ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                        ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]

        display = self._open_display(x11)
        try:
            event = ClientMessage()
            event.type = 33  # ClientMessage
            event.window = int(window)
            event.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
            event.format = 32
            event.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
            x11.XSendEvent(display, int(window), 0, 0, ctypes.byref(event))
            x11.XFlush(display)
        finally:
            x11.XCloseDisplay(display)

    def capture(self, window):
        """The window's pixels: (RGB bytes row by row, width, height)."""
        _, _, width, height = self.geometry(window)
        raw = subprocess.run(["import", "-display", self.display, "-window", str(window), "-depth", "8", "rgb:-"],
                             check=True, capture_output=True).stdout
        if len(raw) < width * height * 3:
            raise E2EFailure("short screen capture of window %s" % window)
        return raw[:width * height * 3], width, height

    def wait_login_ready(self, login):
        """Waits until the login window takes typing. Its first activation fills in the staff id,
        puts the focus in the password box, then opens the window's own in-house connection:
        keys typed before that connection shows are lost (under Wine the password lost its first
        characters)."""
        self.wait_for(lambda: self.db_rows("SELECT COUNT(*) FROM information_schema.processlist "
                                           "WHERE user = 'qv_inhouse'")[0][0] != "0", 60, "the login's connection")
        self.wait_painted(login, what="the login window")

    def wait_painted(self, window, condition=None, changed_from=None, rows=None, timeout=30, what="the window"):
        """Waits until the window's picture holds still (two captures a moment apart are the
        same), differs from `changed_from` (a capture taken before the action) when given, and
        `condition()` holds when given; returns the last capture. `rows` = (top, bottom) compares
        only those pixel rows (bottom counted from the end when negative), leaving out a blinking
        text cursor elsewhere."""
        def part(capture):
            raw, width, height = capture
            top, bottom = rows if rows else (0, height)
            if bottom < 0:
                bottom += height
            return raw[top * width * 3:bottom * width * 3]

        before = part(changed_from) if changed_from else None
        last = [None, None]

        def settled():
            capture = self.capture(window)
            previous, last[0], last[1] = last[1], capture, part(capture)
            if previous is None or last[1] != previous or last[1] == before:
                return False
            return condition is None or condition()

        # A first capture, then each next one a moment later (the polling pause).
        self._wait_for(settled, timeout, what + " to be drawn and hold still")
        return last[0]

    def watch_windows(self):
        """Top-level windows mapped and unmapped from now on (see WindowWatch)."""
        return WindowWatch(self)

    def screenshot(self, name, window=None):
        path = os.path.join(self.output, name + ".png")
        target = window if window is not None else "root"
        subprocess.run(["import", "-display", self.display, "-window", str(target), path],
                       check=True, capture_output=True)
        return path

    def docs_picture(self, name, screenshot_path):
        """A small copy of a screenshot for the README: 256 colours, in <output>/../docs/<name>.png,
        from where it is copied into docs/ by hand when the windows change."""
        folder = os.path.join(os.path.dirname(self.output), "docs")
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, name + ".png")
        # ImageMagick's own convert (a tool of the same name may come first on the path).
        subprocess.run(["/usr/bin/convert", screenshot_path, "-strip", "-colors", "256", "PNG8:" + path],
                       check=True, capture_output=True)
        return path

    # --- database and services --------------------------------------------------------------
    def _mariadb(self, args, stdin=None):
        cmd = ["mariadb", "--no-defaults", "-h", self.license_host, "-P", "3306", "-uroot",
               "-p" + self.root_password, "--default-character-set=utf8mb4"] + args
        r = subprocess.run(cmd, input=stdin, capture_output=True)
        if r.returncode != 0:
            raise E2EFailure("mariadb failed: " + r.stderr.decode("utf-8", "replace"))
        return r.stdout.decode("utf-8")

    def db_exec(self, sql):
        self._mariadb(["-e", sql])

    def db_rows(self, sql):
        """Rows of a SELECT as lists of texts (NULL as "NULL")."""
        out = self._mariadb(["-N", "-B", "-e", sql])
        return [line.split("\t") for line in out.splitlines()]

    def http_requests(self):
        if not os.path.exists(self.http_log):
            return []
        with open(self.http_log, encoding="utf-8") as f:
            return [line.rstrip("\n") for line in f]

    # --- helpers ----------------------------------------------------------------------------
    @staticmethod
    def _wait_for(condition, timeout, what):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if condition():
                return
            time.sleep(0.2)
        raise E2EFailure("timed out after %ss waiting for %s" % (timeout, what))

    def wait_for(self, condition, timeout=30, what="condition"):
        self._wait_for(condition, timeout, what)

    def log(self, text):
        print("[%s] %s" % (self.name, text), flush=True)


class WindowWatch:
    """Records the top-level windows the X server maps and unmaps from its creation on, so that
    a window that shows for a moment (the floating confirmation of an edit) is seen to have come
    and gone however short its life, and however late it comes."""

    class Event(ctypes.Structure):
        # The leading fields of XMapEvent, XUnmapEvent and XDestroyWindowEvent, padded to XEvent.
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                    ("override_redirect", ctypes.c_int), ("pad", ctypes.c_long * 20)]

    DESTROY_NOTIFY, UNMAP_NOTIFY, MAP_NOTIFY = 17, 18, 19
    SUBSTRUCTURE_NOTIFY_MASK = 1 << 19

    def __init__(self, harness):
        self.x11 = libx11()
        self.display = harness._open_display(self.x11)
        root = self.x11.XDefaultRootWindow(self.display)
        self.x11.XSelectInput(self.display, root, self.SUBSTRUCTURE_NOTIFY_MASK)
        self.x11.XSync(self.display, 0)
        self.mapped = set()  # windows mapped since, not counting pop-ups (tool tips, menus)
        self.gone = set()

    def _read(self):
        event = self.Event()
        while self.x11.XPending(self.display):
            self.x11.XNextEvent(self.display, ctypes.byref(event))
            if event.type == self.MAP_NOTIFY and not event.override_redirect:
                self.mapped.add(event.window)
            elif event.type in (self.UNMAP_NOTIFY, self.DESTROY_NOTIFY):
                self.gone.add(event.window)

    def came_and_went(self):
        """A window mapped since the watch began has been unmapped again."""
        self._read()
        return bool(self.mapped & self.gone)

    def close(self):
        if self.display:
            self.x11.XCloseDisplay(self.display)
            self.display = None


def libx11():
    """Xlib through ctypes, for the few requests no command-line tool here makes."""
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    p, c_int, c_ulong = ctypes.c_void_p, ctypes.c_int, ctypes.c_ulong
    x11.XOpenDisplay.restype = p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = c_ulong
    x11.XInternAtom.argtypes = [p, ctypes.c_char_p, c_int]
    x11.XSendEvent.argtypes = [p, c_ulong, c_int, ctypes.c_long, p]
    x11.XFlush.argtypes = [p]
    x11.XSync.argtypes = [p, c_int]
    x11.XCloseDisplay.argtypes = [p]
    x11.XDisplayKeycodes.argtypes = [p, ctypes.POINTER(c_int), ctypes.POINTER(c_int)]
    x11.XGetKeyboardMapping.restype = ctypes.POINTER(c_ulong)
    x11.XGetKeyboardMapping.argtypes = [p, ctypes.c_ubyte, c_int, ctypes.POINTER(c_int)]
    x11.XChangeKeyboardMapping.argtypes = [p, c_int, c_int, ctypes.POINTER(c_ulong), c_int]
    x11.XFree.argtypes = [p]
    x11.XGetInputFocus.argtypes = [p, ctypes.POINTER(c_ulong), ctypes.POINTER(c_int)]
    x11.XQueryTree.argtypes = [p, c_ulong, ctypes.POINTER(c_ulong), ctypes.POINTER(c_ulong),
                               ctypes.POINTER(ctypes.POINTER(c_ulong)), ctypes.POINTER(ctypes.c_uint)]
    x11.XDefaultRootWindow.restype = c_ulong
    x11.XDefaultRootWindow.argtypes = [p]
    x11.XSelectInput.argtypes = [p, c_ulong, ctypes.c_long]
    x11.XPending.argtypes = [p]
    x11.XNextEvent.argtypes = [p, p]
    return x11


def check(condition, message):
    if not condition:
        raise E2EFailure(message)


def run(scenario):
    """Runs a scenario function and turns its failure into a non-zero exit for CTest."""
    try:
        scenario()
    except E2EFailure as e:
        print("FAILED: %s" % e, file=sys.stderr, flush=True)
        sys.exit(1)
