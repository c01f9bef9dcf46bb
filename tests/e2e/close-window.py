#!/usr/bin/python3
"""Asks window ID (decimal) to close as its title-bar close box would: sends it the
WM_DELETE_WINDOW message. The end-to-end X server runs no window manager, so there is no
frame to click."""
import sys

from Xlib import X, display
from Xlib.protocol import event


def main() -> int:
    d = display.Display()
    window = d.create_resource_object("window", int(sys.argv[1]))
    protocols = d.intern_atom("WM_PROTOCOLS")
    delete = d.intern_atom("WM_DELETE_WINDOW")
    message = event.ClientMessage(window=window, client_type=protocols,
                                  data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(message, event_mask=X.NoEventMask)
    d.sync()
    d.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
