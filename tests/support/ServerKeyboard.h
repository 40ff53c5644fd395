#pragma once

#include <gtest/gtest.h>

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QTest>
#include <QWidget>
#include <vector>

// Counts the key releases that reach a widget.
struct KeyReleaseCounter : QObject {
    int count = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

// X11 last: its macros clash with Qt's names.
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>

// A keyboard on the real X server, through its XTEST extension: the server applies its layouts and the
// locked group, and the program receives the keys as from the operator's keyboard.
class ServerKeyboard {
public:
    ServerKeyboard() : display_(qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display()) {}

    // Locks the keyboard group: 0 English, 1 Persian under the layouts "us,ir".
    void lockGroup(unsigned int group) {
        XkbLockGroup(display_, XkbUseCoreKbd, group);
        XSync(display_, False);
    }

    unsigned int lockedGroup() {
        XkbStateRec state{};
        XkbGetState(display_, XkbUseCoreKbd, &state);
        return state.group;
    }

    // Presses the keys in order and releases them in reverse, as a chord such as Alt+A; returns once
    // `focused`, the widget with the keyboard focus, has received every release.
    void press(QWidget* focused, const std::vector<KeySym>& keys) {
        KeyReleaseCounter releases;
        focused->installEventFilter(&releases);
        for (const KeySym key : keys)
            XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), True, CurrentTime);
        for (auto key = keys.rbegin(); key != keys.rend(); ++key)
            XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, *key), False, CurrentTime);
        XSync(display_, False);
        if (!QTest::qWaitFor([&] { return releases.count == static_cast<int>(keys.size()); }))
            ADD_FAILURE() << "the X server's keys did not reach the widget";
        focused->removeEventFilter(&releases);
    }

private:
    Display* display_;
};
