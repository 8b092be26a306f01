#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Prints the accessibility tree of a running program as a screen reader sees
# it through AT-SPI: one line per object,
# "depth|role|name|description|showing or hidden|focused or nothing|
# the names of the objects that label it|its action names|selected or
# nothing", lists joined by commas, indented by depth. Waits (bounded) for the program to register on
# the bus.
# Usage: atspi-dump.py APPLICATION_NAME [SECONDS]
import sys
import time

import pyatspi


def find_application(name, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    return None


def dump(node, depth, out):
    clean = lambda text: (text or "").replace("\n", " ").replace("|", "/")
    state = node.getState()
    showing = state.contains(pyatspi.STATE_SHOWING)
    focused = state.contains(pyatspi.STATE_FOCUSED)
    selected = state.contains(pyatspi.STATE_SELECTED)
    labels = [clean(target.name)
              for relation in node.getRelationSet()
              if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
              for target in (relation.getTarget(i) for i in range(relation.getNTargets()))
              if target is not None]
    try:
        action = node.queryAction()
        actions = [clean(action.getName(i)) for i in range(action.nActions)]
    except NotImplementedError:
        actions = []
    out.append("%s%d|%s|%s|%s|%s|%s|%s|%s|%s" % ("  " * depth, depth, node.getRoleName(),
                                                 clean(node.name), clean(node.description),
                                                 "showing" if showing else "hidden",
                                                 "focused" if focused else "",
                                                 ",".join(labels), ",".join(actions),
                                                 "selected" if selected else ""))
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            dump(child, depth + 1, out)


def main():
    name = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 20
    app = find_application(name, seconds)
    if app is None:
        sys.exit("no application '%s' on the accessibility bus" % name)
    lines = []
    dump(app, 0, lines)
    print("\n".join(lines))


main()
