#!/usr/bin/python3
"""Demo HTTP services on loopback: the server-address service and the update folder.

  demo-http.py --bind HOST:PORT [--bind HOST:PORT ...] --update-host HOST[:PORT]
               --inhouse-host HOST [--ver N] [--lastver N] [--log FILE] [--ready FILE]
               [--checker FILE] [--file-changer FILE]
  demo-http.py --print-mac


/serverinfo/server-address-checker.php answers {"success": true, "data": {...}} with the demo
hosts under the entry names the program looks up. /download/자동업데이트_v1/ serves the latest
build of the version checker and two small shell programs standing in for the checker and the
file changer: they record their arguments beside themselves and change nothing (--checker and
--file-changer serve other files in their place, such as Windows programs). Every request
line is appended to the log file (one line each, path decoded), so tests can follow start-up.

--print-mac prints the MAC address the program reports for this computer, so that the demo can
register it for a staff member.
"""
import argparse
import json
import subprocess
import signal
import socketserver
import sys
import threading
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

UPDATE_DIR = "/download/자동업데이트_v1/"

CHECKER = b"""#!/bin/sh
# Stand-in for the version checker: records its arguments; leaves no new build behind.
printf '%s\\n' "$*" >> "$(dirname "$0")/AutoVersionCheckerV1.log"
exit 0
"""

FILE_CHANGER = b"""#!/bin/sh
# Stand-in for the file changer: records its arguments; replaces nothing.
printf '%s\\n' "$*" >> "$(dirname "$0")/filechanger.log"
exit 0
"""


def my_mac_address():
    """The first interface, in the system's order, that has an IP address and a hardware address
    (not loopback, not all zeros); 12 upper-case hex digits without separators, or ""."""
    out = subprocess.run(["ip", "-j", "addr"], check=True, capture_output=True, text=True).stdout
    for nic in json.loads(out):
        mac = nic.get("address", "")
        if nic.get("link_type") == "loopback" or not nic.get("addr_info"):
            continue
        if not mac or set(mac) <= set("0:"):
            continue
        return mac.replace(":", "").replace("-", "").upper()
    return ""


def read_file(path):
    with open(path, "rb") as f:
        return f.read()


def make_handler(args, log_lock):
    servers = [
        {"name": "자동업데이트_런처", "host": args.update_host},
        {"name": "사내메신저DB서버", "host": args.inhouse_host},
    ]
    files = {
        "AutoVersionCheckerV1_lastver.txt": (str(args.lastver) + "\r\n").encode(),
        "AutoVersionCheckerV1.exe": read_file(args.checker) if args.checker else CHECKER,
        "filechanger.exe": read_file(args.file_changer) if args.file_changer else FILE_CHANGER,
    }

    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.0"

        def log_message(self, fmt, *a):  # quiet on stderr; requests go to the log file
            pass

        def record(self, status):
            if not args.log:
                return
            line = "%s %s %d\n" % (self.command, urllib.parse.unquote(self.path), status)
            with log_lock, open(args.log, "a", encoding="utf-8") as f:
                f.write(line)

        def reply(self, status, body, ctype):
            self.record(status)
            self.send_response(status)
            self.send_header("Content-Type", ctype)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            self.wfile.write(body)

        def do_GET(self):
            path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
            if path == "/serverinfo/server-address-checker.php":
                data = {"ver": args.ver, "servers": servers}
                body = json.dumps({"success": True, "data": data}, ensure_ascii=False).encode()
                return self.reply(200, body, "application/json; charset=utf-8")
            if path.startswith(UPDATE_DIR) and path[len(UPDATE_DIR):] in files:
                return self.reply(200, files[path[len(UPDATE_DIR):]], "application/octet-stream")
            return self.reply(404, b"not found", "text/plain")

    return Handler


def main():
    if sys.argv[1:] == ["--print-mac"]:
        print(my_mac_address())
        return 0
    p = argparse.ArgumentParser()
    p.add_argument("--bind", action="append", required=True)
    p.add_argument("--update-host", required=True)
    p.add_argument("--inhouse-host", required=True)
    p.add_argument("--ver", type=int, default=1)
    p.add_argument("--lastver", type=int, default=1)
    p.add_argument("--log")
    p.add_argument("--ready", help="file written once every address listens")
    p.add_argument("--checker", help="file served as the version checker")
    p.add_argument("--file-changer", help="file served as the file changer")
    args = p.parse_args()

    handler = make_handler(args, threading.Lock())
    servers = []
    for bind in dict.fromkeys(args.bind):  # the same address may be named twice
        host, _, port = bind.rpartition(":")
        ThreadingHTTPServer.allow_reuse_address = True
        srv = ThreadingHTTPServer((host or bind, int(port) if host else 80), handler)
        servers.append(srv)
        threading.Thread(target=srv.serve_forever, daemon=True).start()
    if args.ready:
        with open(args.ready, "w") as f:
            f.write("ready\n")
    done = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: done.set())
    signal.signal(signal.SIGINT, lambda *_: done.set())
    done.wait()
    for srv in servers:
        srv.shutdown()


if __name__ == "__main__":
    sys.exit(main())
