#!/usr/bin/env python3
"""Runs a test program on a screen of a given size and scaling with a taskbar.

    on_screen.py --screen 1920x1080@1.5 --taskbar 40 --pictures DIR -- PROGRAM [ARGS...]

The screen is an Xvfb display of that many physical pixels. The taskbar is the work area that
desktops announce on the root window (_NET_WORKAREA, which Qt and Wine read as the screen's
available area): the screen less a strip along the bottom, --taskbar pixels of Qt's high at the
scaling (QT_SCALE_FACTOR). The program learns what was asked from VELTORIN_SCREEN and where its
pictures go from VELTORIN_SCREENSHOTS; its exit code is this script's.

A Windows program (PROGRAM is "wine" and the program) gets Qt's settings as Wine hands them on
(WINEQT_* becomes QT_*), Qt's Windows platform, and a Wine desktop on this display: the running
Wine server is ended before and after, as the end-to-end harness does.
"""
import argparse
import os
import subprocess
import sys


def end_wine(env):
    subprocess.run(["wineserver", "-k"], env=env, stderr=subprocess.DEVNULL)
    subprocess.run(["wineserver", "-w"], env=env, stderr=subprocess.DEVNULL)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--screen", required=True, help="WIDTHxHEIGHT@SCALING, e.g. 1366x768@1")
    parser.add_argument("--taskbar", type=int, default=40, help="taskbar height in Qt's pixels")
    parser.add_argument("--pictures", required=True)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    size, scaling = args.screen.split("@")
    width, height = (int(v) for v in size.split("x"))
    scaling = float(scaling)

    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "%dx%dx24" % (width, height),
                             "-nolisten", "tcp", "-noreset"], pass_fds=(w,), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    os.close(w)
    with os.fdopen(r) as f:
        number = f.readline().strip()
    if not number:
        print("on_screen: Xvfb did not start", file=sys.stderr)
        return 1
    display = ":" + number
    try:
        taskbar = round(args.taskbar * scaling)
        area = "0, 0, %d, %d" % (width, height - taskbar)
        subprocess.run(["xprop", "-display", display, "-root", "-f", "_NET_WORKAREA", "32c", "-set",
                        "_NET_WORKAREA", area], check=True)
        shown = subprocess.run(["xprop", "-display", display, "-root", "_NET_WORKAREA"], check=True,
                               capture_output=True, text=True).stdout
        if area not in shown:
            print("on_screen: the work area did not take: " + shown, file=sys.stderr)
            return 1
        env = dict(os.environ)
        env.update({"DISPLAY": display, "QT_QPA_PLATFORM": "xcb", "QT_SCALE_FACTOR": str(scaling),
                    "QT_ACCESSIBILITY": "0", "VELTORIN_SCREEN": args.screen,
                    "VELTORIN_SCREENSHOTS": args.pictures})
        env.pop("QT_SCREEN_SCALE_FACTORS", None)
        on_wine = bool(command) and os.path.basename(command[0]) == "wine"
        if on_wine:
            env.update({"WINEQT_QPA_PLATFORM": "windows", "WINEQT_SCALE_FACTOR": str(scaling)})
            end_wine(env)
        print("on_screen: %s, work area %s, scaling %s" % (args.screen, area, scaling), flush=True)
        try:
            return subprocess.run(command, env=env).returncode
        finally:
            if on_wine:
                end_wine(env)
    finally:
        xvfb.terminate()
        xvfb.wait(timeout=10)


if __name__ == "__main__":
    sys.exit(main())
