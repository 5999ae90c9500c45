#!/usr/bin/env python3
"""A tiny update server for the update tests, on 127.0.0.1 only.

usage: update_server.py ROOT LOG

Serves the files under ROOT and a few special paths:
  /status/<code>      answers <code> with a short HTML page
  /redirect/<path>    302 to /<path>
  /stall/<n>          sends <n> bytes, nothing for 3 s, then <n> more bytes
  /trickle/<n>        sends <n> bytes, one every 0.1 s
Every request is appended to LOG as "<path>\t<User-Agent>\t<Accept>\t<Pragma>".
Prints the port on the first line of stdout. Ends by itself after 10 minutes.
"""
import http.server
import os
import sys
import threading
import time

ROOT, LOG = sys.argv[1], sys.argv[2]
STALL_SECONDS = 3
LIFETIME_SECONDS = 600


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=ROOT, **kwargs)

    def log_message(self, *args):
        pass

    def note(self):
        with open(LOG, "a", encoding="utf-8") as log:
            log.write("\t".join([self.path,
                                 self.headers.get("User-Agent", ""),
                                 self.headers.get("Accept", ""),
                                 self.headers.get("Pragma", "")]) + "\n")

    def do_GET(self):
        self.note()
        if self.path.startswith("/status/"):
            code = int(self.path.split("/")[2])
            body = b"<html><body>error</body></html>"
            self.send_response(code)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        elif self.path.startswith("/redirect/"):
            self.send_response(302)
            self.send_header("Location", "/" + self.path[len("/redirect/"):])
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif self.path.startswith("/stall/"):
            half = int(self.path.split("/")[2])
            self.send_response(200)
            self.send_header("Content-Length", str(2 * half))
            self.end_headers()
            try:
                self.wfile.write(b"x" * half)
                self.wfile.flush()
                time.sleep(STALL_SECONDS)
                self.wfile.write(b"y" * half)
                self.wfile.flush()
            except OSError:
                pass
        elif self.path.startswith("/trickle/"):
            count = int(self.path.split("/")[2])
            self.send_response(200)
            self.send_header("Content-Length", str(count))
            self.end_headers()
            try:
                for _ in range(count):
                    self.wfile.write(b"t")
                    self.wfile.flush()
                    time.sleep(0.1)
            except OSError:
                pass
        else:
            super().do_GET()


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print(server.server_address[1], flush=True)
    threading.Timer(LIFETIME_SECONDS, server.shutdown).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
