#!/usr/bin/env python3
"""Runs the build machine's Python for the Windows test programs under Wine, which can't start
a Linux program themselves (tests/support/HostPython.cpp). Listens on loopback only, prints its
URL on the first line of standard output, and serves until it is ended.

POST {"args": [...], "stdin": base64} -> {"code": n, "stdout": base64, "stderr": base64}
Arguments that are Windows paths (C:\\..., Z:\\...) are turned into this machine's paths with
winepath, in the Wine prefix of the caller's environment.
"""
import base64
import http.server
import json
import re
import subprocess
import sys

WINDOWS_PATH = re.compile(r"^[A-Za-z]:[\\/]")


def host_path(arg):
    if not WINDOWS_PATH.match(arg):
        return arg
    return subprocess.run(["winepath", "-u", arg], capture_output=True, text=True,
                          check=True).stdout.strip()


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        try:
            request = json.loads(self.rfile.read(int(self.headers["Content-Length"])))
            args = [host_path(a) for a in request["args"]]
            done = subprocess.run(["/usr/bin/python3"] + args, input=base64.b64decode(request["stdin"]),
                                  capture_output=True, timeout=600)
            body = {"code": done.returncode, "stdout": base64.b64encode(done.stdout).decode(),
                    "stderr": base64.b64encode(done.stderr).decode()}
            status = 200
        except Exception as e:  # the caller reports it with the test that asked
            body, status = {"error": repr(e)}, 500
        data = json.dumps(body).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print("http://127.0.0.1:%d/run" % server.server_address[1], flush=True)
server.serve_forever()
