#!/usr/bin/python3
"""Drags files over a window and drops them there, as a file manager does under X: the source's half of the
drag-and-drop protocol, without a pointer. Usage: xdnd_drop.py [--mute] WINDOW PATH...

It prints "over" once the window has said that it takes the files, or "refused", then waits for a line on its
input: "drop" drops them, "leave" takes them away again. It prints "finished" when the window has received a
drop. With --mute it names the files but never hands them over, as a source that hangs.
"""

import select
import sys
import time
from pathlib import Path

from Xlib import X, Xatom, display
from Xlib.protocol import event

VERSION = 5
PATIENCE_S = 20
MOVES = 5


def main(window_id, paths, mute):
    screen = display.Display()
    atom = lambda name: screen.intern_atom(name)
    uri_list = atom("text/uri-list")
    copy = atom("XdndActionCopy")
    root = screen.screen().root
    source = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, event_mask=X.PropertyChangeMask)
    target = screen.create_resource_object("window", window_id)

    # The selection wants a real time: a property change gives one.
    source.change_property(atom("QUILM_DRAG"), Xatom.STRING, 8, b"now")
    now = next_event(screen, (X.PropertyNotify,)).time
    source.set_selection_owner(atom("XdndSelection"), now)

    def tell(name, *data):
        message = event.ClientMessage(
            window=target, client_type=atom(name), data=(32, [source.id, *data] + [0] * (4 - len(data)))
        )
        target.send_event(message)
        screen.flush()

    origin = target.translate_coords(root, 0, 0)
    geometry = target.get_geometry()
    x, y = -origin.x + geometry.width // 2, -origin.y + geometry.height // 2
    # The window may read the files already while they are dragged over it.
    files = None if mute else (uri_list, "".join(f"{Path(p).absolute().as_uri()}\r\n" for p in paths).encode())
    tell("XdndEnter", VERSION << 24, uri_list)
    # Each move over the window is answered; the first answers may come before it has looked at the files.
    for _ in range(MOVES):
        tell("XdndPosition", 0, (x << 16) | y, now, copy)
        if taken := next_message(screen, atom("XdndStatus"), files).data[1][1] & 1:
            break
    print("over" if taken else "refused", flush=True)

    if sys.stdin.readline().strip() != "drop":
        tell("XdndLeave")
        return
    tell("XdndDrop", 0, now)
    next_message(screen, atom("XdndFinished"), files)
    print("finished", flush=True)


def next_message(screen, kind, files):
    """Waits for a message of that kind to the source, meanwhile giving the files to whoever asks."""
    while True:
        found = next_event(screen, (X.ClientMessage, X.SelectionRequest))
        if found.type == X.ClientMessage and found.client_type == kind:
            return found
        if found.type == X.SelectionRequest and files:
            answer(found, *files)


def next_event(screen, kinds):
    deadline = time.monotonic() + PATIENCE_S
    while time.monotonic() < deadline:
        while screen.pending_events():
            found = screen.next_event()
            if found.type in kinds:
                return found
        select.select([screen.fileno()], [], [], 0.1)
    sys.exit(f"no event {kinds} came")


def answer(request, uri_list, body):
    taken = request.target == uri_list
    if taken:
        request.requestor.change_property(request.property, uri_list, 8, body)
    notice = event.SelectionNotify(
        time=request.time,
        requestor=request.requestor,
        selection=request.selection,
        target=request.target,
        property=request.property if taken else X.NONE,
    )
    request.requestor.send_event(notice)
    request.requestor.display.flush()


if __name__ == "__main__":
    mute = sys.argv[1] == "--mute"
    main(int(sys.argv[1 + mute], 0), sys.argv[2 + mute :], mute)
