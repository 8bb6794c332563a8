#!/usr/bin/env python3
"""Serves the browser build (build/web) with the MIME types it needs.

usage: serve.py [--host HOST] [--port PORT] [--dir DIR]
Port 0 picks a free port; the URL is printed once the server listens.
"""
import argparse
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".webmanifest": "application/manifest+json",
    }

    def end_headers(self):
        # A new build is seen on the next load.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        # Dates in whole seconds cannot tell a build rewritten within the second it was fetched;
        # a local server can afford to send the file every time.
        del self.headers["If-Modified-Since"]
        return super().send_head()

    def log_message(self, fmt, *args):
        if os.environ.get("GROVE_SERVE_QUIET") != "1":
            super().log_message(fmt, *args)


def main():
    parser = argparse.ArgumentParser(description="Serve the browser build.")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--dir", default="build/web")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.dir, "index.html")):
        sys.exit(f"serve: {args.dir}/index.html is missing (run `make web` first)")
    handler = functools.partial(Handler, directory=args.dir)
    try:
        server = http.server.ThreadingHTTPServer((args.host, args.port), handler)
    except OSError as e:
        sys.exit(f"serve: cannot listen on {args.host}:{args.port}: {e.strerror}")
    host, port = server.server_address[:2]
    shown = host if host != "0.0.0.0" else "<this machine's address>"
    print(f"serve: http://{shown}:{port}/  (Ctrl-C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
