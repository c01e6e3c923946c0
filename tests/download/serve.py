#!/usr/bin/env python3
"""Serves a folder on 127.0.0.1 for the download tests.

GET /slow/NAME answers with a 10 MiB video that trickles in at 10 KiB a
second, so a test can stop a download in its middle. The server prints
"PORT <n>" once it listens, and ends when its standard input closes or after
five minutes, whichever comes first.
"""
import functools
import http.server
import os
import sys
import threading
import time

LIFETIME_SECONDS = 300
SLOW_SIZE = 10 * 1024 * 1024


class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        if not self.path.startswith("/slow/"):
            return super().do_GET()
        self.send_response(200)
        self.send_header("Content-Type", "video/mp4")
        self.send_header("Content-Length", str(SLOW_SIZE))
        self.end_headers()
        deadline = time.monotonic() + 60
        try:
            sent = 0
            while sent < SLOW_SIZE and time.monotonic() < deadline:
                self.wfile.write(b"\0" * 1024)
                self.wfile.flush()
                sent += 1024
                time.sleep(0.1)
        except (BrokenPipeError, ConnectionResetError):
            pass

    do_HEAD = http.server.SimpleHTTPRequestHandler.do_HEAD


def end_when_stdin_closes():
    sys.stdin.read()
    os._exit(0)


def main():
    folder = sys.argv[1]
    handler = functools.partial(Handler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    threading.Thread(target=end_when_stdin_closes, daemon=True).start()
    threading.Timer(LIFETIME_SECONDS, lambda: os._exit(0)).start()
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
