#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Prints what a screen reader is told as the focus moves in a running
# program: one line per object of that program that gains the focus,
# "focused|role|name|description", and one per change of a name,
# "renamed|role|name|description", as AT-SPI's events carry them. (A reader
# listens to the name changes too; without that, the library's cache keeps
# an object's old name.) Prints "ready" once it listens; ends after SECONDS
# or on SIGTERM.
# Usage: atspi-focus.py APPLICATION_NAME SECONDS
import signal
import sys

import pyatspi
from gi.repository import GLib


def main():
    name = sys.argv[1]
    seconds = float(sys.argv[2])
    clean = lambda text: (text or "").replace("\n", " ").replace("|", "/")

    def heard(kind, event):
        source = event.source
        try:
            if source.getApplication().name != name:
                return
            print("%s|%s|%s|%s" % (kind, source.getRoleName(), clean(source.name),
                                   clean(source.description)), flush=True)
        except Exception:  # the object may be gone already
            pass

    def focused(event):
        if event.detail1:
            heard("focused", event)

    pyatspi.Registry.registerEventListener(focused, "object:state-changed:focused")
    pyatspi.Registry.registerEventListener(lambda event: heard("renamed", event),
                                           "object:property-change:accessible-name")
    GLib.timeout_add(int(seconds * 1000), pyatspi.Registry.stop)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, pyatspi.Registry.stop)
    GLib.idle_add(lambda: print("ready", flush=True) and False)
    pyatspi.Registry.start()


main()
