#!/bin/sh
# Runs a test program on a real X server whose keyboard has the layouts us and ir: first its tests that
# want a bare server, where nothing but the program places, raises or focuses a window; then those of the
# suites named *WithWindowManager, under openbox, as on a desktop.
# setxkbmap only takes effect once some client listens on the root window, as a window manager would.
exec xvfb-run -a -s "-screen 0 1280x800x24" sh -c '
    xev -root >/dev/null 2>&1 &
    listener=$!
    sleep 1
    setxkbmap -layout us,ir
    QT_QPA_PLATFORM=xcb "$0" --gtest_filter="-*WithWindowManager.*"
    bare=$?
    # The listener selects the root window as a window manager does: openbox refuses to start until it
    # has gone.
    kill $listener
    wait $listener

    openbox >/dev/null 2>&1 &
    manager=$!
    tries=0
    until xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" || [ $tries -ge 100 ]; do
        tries=$((tries + 1))
        sleep 0.1
    done
    QT_QPA_PLATFORM=xcb "$0" --gtest_filter="*WithWindowManager.*"
    managed=$?
    kill $manager
    [ $bare -ne 0 ] && exit $bare
    exit $managed' "$1"
