#!/usr/bin/env python3
"""A tiny update server for the update tests, on 127.0.0.1 only.

usage: update_server.py ROOT LOG [CERT KEY]

With CERT and KEY (PEM files) it speaks https instead of http.
Serves the files under ROOT and a few special paths:
  /status/<code>      answers <code> with a short HTML page
  /redirect/<path>    302 to /<path>
  /stall/<n>          sends <n> bytes, nothing for 3 s, then <n> more bytes
  /trickle/<n>        sends <n> bytes, one every 0.1 s
  /drip/<ms>          announces 1 MB, then sends one byte every <ms> milliseconds
  /endless            sends without end and without a Content-Length
  /announce/<n>       announces <n> bytes, sends 64 KiB of them and waits
A file <name>.redirect under ROOT turns a request for <name> into a 302 to the address the
file holds (any scheme, host and port: https to http downgrades are made so).
Every request is appended to LOG as "<path>\t<User-Agent>\t<Accept>\t<Pragma>".
Prints the port on the first line of stdout. Ends by itself after 10 minutes, and every
endless answer ends with it.
"""
import http.server
import os
import ssl
import sys
import threading
import time

ROOT, LOG = sys.argv[1], sys.argv[2]
TLS = sys.argv[3:5] if len(sys.argv) >= 5 else None
STALL_SECONDS = 3
LIFETIME_SECONDS = 600
DEADLINE = time.monotonic() + LIFETIME_SECONDS


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=ROOT, **kwargs)

    def setup(self):
        if TLS:
            # The handshake runs here, on the connection's own thread; a client that does
            # not trust the certificate ends it, and only this connection.
            self.request.do_handshake()
        super().setup()

    def log_message(self, *args):
        pass

    def note(self):
        with open(LOG, "a", encoding="utf-8") as log:
            log.write("\t".join([self.path,
                                 self.headers.get("User-Agent", ""),
                                 self.headers.get("Accept", ""),
                                 self.headers.get("Pragma", "")]) + "\n")

    def answer(self, code, length=None, location=None):
        self.send_response(code)
        if length is not None:
            self.send_header("Content-Length", str(length))
        if location is not None:
            self.send_header("Location", location)
        self.end_headers()

    def send_until(self, chunk, pause, limit=None):
        """Sends `chunk` every `pause` seconds until the client goes or the server's end."""
        sent = 0
        try:
            while time.monotonic() < DEADLINE and (limit is None or sent < limit):
                self.wfile.write(chunk)
                self.wfile.flush()
                sent += len(chunk)
                time.sleep(pause)
        except OSError:
            pass

    def do_GET(self):
        self.note()
        redirect = self.translate_path(self.path) + ".redirect"
        if os.path.isfile(redirect):
            with open(redirect, encoding="utf-8") as target:
                self.answer(302, 0, target.read().strip())
        elif self.path.startswith("/status/"):
            code = int(self.path.split("/")[2])
            body = b"<html><body>error</body></html>"
            self.answer(code, len(body))
            self.wfile.write(body)
        elif self.path.startswith("/redirect/"):
            self.answer(302, 0, "/" + self.path[len("/redirect/"):])
        elif self.path.startswith("/stall/"):
            half = int(self.path.split("/")[2])
            self.answer(200, 2 * half)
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
            self.answer(200, count)
            self.send_until(b"t", 0.1, count)
        elif self.path.startswith("/drip/"):
            self.answer(200, 1000000)
            self.send_until(b"d", int(self.path.split("/")[2]) / 1000.0)
        elif self.path == "/endless":
            self.close_connection = True
            self.answer(200)
            self.send_until(b"e" * 65536, 0)
        elif self.path.startswith("/announce/"):
            self.answer(200, int(self.path.split("/")[2]))
            self.send_until(b"a" * 65536, 0, 65536)
            self.send_until(b"", 0.1)
        else:
            super().do_GET()


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def get_request(self):
        connection, address = super().get_request()
        if TLS:
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(TLS[0], TLS[1])
            connection = context.wrap_socket(connection, server_side=True, do_handshake_on_connect=False)
        return connection, address

    def handle_error(self, request, client_address):
        pass  # a client that refuses the certificate or goes away is no server error


def main():
    server = Server(("127.0.0.1", 0), Handler)
    print(server.server_address[1], flush=True)
    threading.Timer(LIFETIME_SECONDS, server.shutdown).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
