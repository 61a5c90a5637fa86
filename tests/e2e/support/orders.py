"""How the stand-ins that the tests drive talk to them: orders come as JSON lines on standard input, and
reports go as JSON lines to standard output."""

import json
import os
import sys

from gi.repository import GLib


def report(kind, **fields):
    print(json.dumps({"report": kind, **fields}), flush=True)


def serve_orders(obey):
    """Reports "ready", then hands each order to `obey` until standard input closes. An order that fails is
    reported as an error, and the next one is still read."""
    loop = GLib.MainLoop()
    unread = bytearray()

    def read_orders(*_):
        more = os.read(sys.stdin.fileno(), 1 << 16)
        *lines, unread[:] = (unread + more).split(b"\n")
        for line in lines:
            try:
                obey(json.loads(line))
            except Exception as error:  # pylint: disable=broad-except
                report("error", why=str(error))
        if not more:
            loop.quit()
        return bool(more)

    GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP, read_orders)
    report("ready")
    loop.run()
