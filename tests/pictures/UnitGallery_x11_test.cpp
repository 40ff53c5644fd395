#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include "database/UnitDM.h"
#include "pictures/UnitGallery.h"
#include "pictures/UnitImages.h"
#include "support/Customers.h"
#include "support/Modal.h"
#include "support/Pictures.h"
#include "support/TestProgram.h"

#include <X11/Xlib.h>

using namespace morvalen;

namespace {

Display* display() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
}

// What the X server has done with the program's requests so far.
void settle() {
    QCoreApplication::processEvents();
    XSync(display(), False);
}

// The shown top-level window that lies above all others; without a window manager, X stacks the
// windows as they were made and mapped.
Window topmostWindow() {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    XQueryTree(display(), DefaultRootWindow(display()), &root, &parent, &children, &count);
    Window topmost = 0;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display(), children[i], &attributes);
        if (attributes.map_state == IsViewable)
            topmost = children[i];
    }
    XFree(children);
    return topmost;
}

QRect serverGeometry(Window window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display(), window, &attributes);
    return {attributes.x, attributes.y, attributes.width, attributes.height};
}

}  // namespace

// On a server without a window manager, nothing maximises or raises a window but the program itself.
TEST(GalleryOnX11, CoversTheWorkAreaAboveTheListThatOpenedIt) {
    TestProgram run;
    run.start();
    TDM& dm = *run.program->DM;
    dm.OpenDataBase({0, QString()}, run.folder.Path_DB());
    const auto customer = static_cast<qint32>(addCustomer(dm, QStringLiteral("نام"), QStringLiteral("فاميل"),
                                                          QString(), QStringLiteral("09120000001")));
    filePicture(dm, customer, QStringLiteral("1400/01/01"), QStringLiteral("1400"), QStringLiteral("x"),
                plainPicture(Qt::red));
    dm.CloseDataBase();
    run.logIn();
    run.program->session.ID_Customer = customer;
    listPictures(dm, customer);
    TFormImages& list = *run.program->FormImages;
    list.show();
    settle();

    TFormGallery& gallery = *run.program->FormGallery;
    bool driven = false;
    whenShown(&gallery, [&] {
        settle();
        driven = true;
        EXPECT_EQ(topmostWindow(), static_cast<Window>(gallery.winId()));
        EXPECT_EQ(serverGeometry(gallery.winId()), gallery.screen()->availableGeometry());
    });
    gallery.open();
    EXPECT_TRUE(driven);
    list.hide();
}
