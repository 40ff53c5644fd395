#!/bin/sh
# Runs a test program on a real X server whose keyboard has the layouts us and ir.
# setxkbmap only takes effect once some client listens on the root window, as a window manager would.
exec xvfb-run -a -s "-screen 0 1280x800x24" sh -c '
    xev -root >/dev/null 2>&1 &
    listener=$!
    sleep 1
    setxkbmap -layout us,ir
    QT_QPA_PLATFORM=xcb "$0"
    status=$?
    kill $listener
    exit $status' "$1"
