/*
 * Opens the program's message and question boxes on a real X server and reads their titles back
 * from it. The boxes block their caller, so a timer running in their event loop finds each box,
 * reads its title and closes it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "app/PlatformSeams.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace morvalen;

namespace {

Display* display() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
}

// The title that a window manager shows for a window: its _NET_WM_NAME on the X server.
QString serverTitle(Window window) {
    // Waits until the server has handled the requests sent so far, the one setting the title
    // included.
    XSync(display(), False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so up to 4096 bytes are read; without the property count
    // stays 0 and the title is empty.
    XGetWindowProperty(display(), window, XInternAtom(display(), "_NET_WM_NAME", False), 0, 1024, False,
                       XInternAtom(display(), "UTF8_STRING", False), &type, &format, &count, &remaining,
                       &data);
    const QString title =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count));
    XFree(data);
    return title;
}

// The title of the box that `open` shows; the box is then closed.
QString titleOfBoxShownBy(const std::function<void()>& open) {
    QString title;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Null until the box is up; the next tick then looks again.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll.stop();
        title = serverTitle(box->winId());
        box->done(QMessageBox::No);
    });
    poll.start();
    // Returns only once the timer has closed the box, so title is set by then.
    open();
    return title;
}

}  // namespace

TEST(MessageDialogsOnX11, MessagesAndQuestionsCarryTheProgramsName) {
    PlatformSeams seams;
    EXPECT_EQ(titleOfBoxShownBy([&] { seams.dialogs.inform(QStringLiteral("پيام")); }), programCaption);
    EXPECT_EQ(titleOfBoxShownBy([&] { seams.dialogs.ask(QStringLiteral("سوال؟"), DialogIcon::Warning); }),
              programCaption);
}
