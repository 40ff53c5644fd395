#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <utility>
#include <vector>

#include "backup/UnitRestore.h"
#include "customers/UnitAddCustomer.h"
#include "customers/UnitChooseCustomer.h"
#include "customers/UnitMain.h"
#include "database/UnitDM.h"
#include "pictures/PictureView.h"
#include "pictures/UnitAddPicture.h"
#include "pictures/UnitBin.h"
#include "pictures/UnitCompare.h"
#include "pictures/UnitFullScreen.h"
#include "pictures/UnitGallery.h"
#include "pictures/UnitImages.h"
#include "session/UnitActivityLog.h"
#include "session/UnitChangePass.h"
#include "support/Customers.h"
#include "support/Pictures.h"
#include "support/PreviewedPictures.h"
#include "support/TestProgram.h"
#include "update/UnitAB.h"

// X11 last: its macros clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace morvalen;

namespace {

constexpr int kWaitMs = 10000;

Display* display() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
}

// A window manager announces itself on the root window.
bool windowManagerRuns() {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display(), DefaultRootWindow(display()),
                       XInternAtom(display(), "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False, XA_WINDOW,
                       &type, &format, &count, &remaining, &data);
    XFree(data);
    return count == 1;
}

// The operator's keyboard and mouse, through the X server's XTEST extension: the window manager sees them
// first, as on a desktop.
void pressKeys(const std::vector<KeySym>& keys) {
    for (const KeySym key : keys)
        XTestFakeKeyEvent(display(), XKeysymToKeycode(display(), key), True, CurrentTime);
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
        XTestFakeKeyEvent(display(), XKeysymToKeycode(display(), *key), False, CurrentTime);
    XSync(display(), False);
}

// The window of the root that holds a window of the program: the window manager's frame around it, or
// the window itself where it has none (a menu).
Window topLevelHolding(Window window) {
    for (;;) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        XQueryTree(display(), window, &root, &parent, &children, &count);
        XFree(children);
        if (parent == root || parent == 0)
            return window;
        window = parent;
    }
}

// Whether a click at the point would reach the window, rather than one above it or one the window
// manager has yet to take away.
bool liesOnTop(QWidget* window, QPoint global) {
    const Window root = DefaultRootWindow(display());
    Window under = 0;
    int x = 0;
    int y = 0;
    XTranslateCoordinates(display(), root, root, global.x(), global.y(), &x, &y, &under);
    return under == topLevelHolding(window->winId());
}

// A click where the operator sees the widget, once nothing lies over it there.
void clickOn(QWidget* widget, QPoint local, unsigned int button = Button1) {
    const QPoint global = widget->mapToGlobal(local);
    EXPECT_TRUE(QTest::qWaitFor([&] { return liesOnTop(widget->window(), global); }, kWaitMs))
        << "another window lies over " << widget->window()->objectName().toStdString();
    XTestFakeMotionEvent(display(), -1, global.x(), global.y(), CurrentTime);
    XTestFakeButtonEvent(display(), button, True, CurrentTime);
    XTestFakeButtonEvent(display(), button, False, CurrentTime);
    XSync(display(), False);
}

// Where the window and its frame lie on the screen.
QRect framedGeometry(QWidget* window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display(), topLevelHolding(window->winId()), &attributes);
    return {attributes.x, attributes.y, attributes.width, attributes.height};
}

// As another program may: the window is destroyed on the server, without asking the program.
void destroyFromOutside(QWidget* window) {
    Display* other = XOpenDisplay(nullptr);
    XDestroyWindow(other, window->winId());
    XCloseDisplay(other);
}

// Drives a window, while another opens it modally, once the window is active: the desktop has mapped and
// focused it, and the window's opening work, which may run pending events, is over. A window that does
// not become active in time fails the test; one still open after the drive is closed, so that the test
// never hangs. Watches for as long as it lives.
class WhenActive {
public:
    WhenActive(QDialog& window, std::function<void()> drive) : window_(window), drive_(std::move(drive)) {
        poll_.setInterval(5);
        QObject::connect(&poll_, &QTimer::timeout, [this] { check(); });
        poll_.start();
    }

private:
    void check() {
        if (!window_.isVisible())
            return;
        if (!shownFor_.isValid())
            shownFor_.start();
        const bool active = window_.isActiveWindow();
        if (!active && shownFor_.elapsed() < kWaitMs)
            return;
        poll_.stop();
        if (active)
            drive_();
        else
            ADD_FAILURE() << window_.objectName().toStdString() << " never became active";
        if (window_.isVisible())
            window_.done(QDialog::Rejected);
    }

    QDialog& window_;
    std::function<void()> drive_;
    QTimer poll_;
    QElapsedTimer shownFor_;
};

// Whether a window that another window has opened modally closes by keys; false when it stays.
bool closesBy(QDialog& window, const std::function<void()>& open, const std::vector<KeySym>& keys) {
    bool closed = false;
    const WhenActive driver(window, [&] {
        pressKeys(keys);
        closed = QTest::qWaitFor([&] { return !window.isVisible(); }, kWaitMs);
    });
    open();
    return closed;
}

// A click of the operator on a box of the window behind takes the keyboard focus there, which no window
// under a modal one would get.
bool answers(QLineEdit* box) {
    box->clearFocus();
    clickOn(box, box->rect().center());
    return QTest::qWaitFor([&] { return box->hasFocus(); }, kWaitMs);
}

class ModalWindowsWithWindowManager : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(windowManagerRuns()) << "needs a window manager: run under tests/x11/run-under-xvfb.sh";
        run.start();
        TDM& dm = *run.program->DM;
        dm.OpenDataBase({0, QString()}, run.folder.Path_DB());
        customer = static_cast<qint32>(addCustomer(dm, QStringLiteral("نام"), QStringLiteral("فاميل"),
                                                   QString(), QStringLiteral("09120000001")));
        for (const QColor colour : {QColor(Qt::red), QColor(Qt::blue)})
            filePicture(dm, customer, QStringLiteral("1400/01/01"), QStringLiteral("1400"),
                        QStringLiteral("x"), plainPicture(colour, QSize(2400, 1600)));
        dm.CloseDataBase();
        run.logIn();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main(), kWaitMs));
    }

    TFormMain& main() { return *run.program->FormMain; }
    TFormImages& list() { return *run.program->FormImages; }
    TFormFullScreen& fullScreen() { return *run.program->FormFullScreen; }

    // Full screen from the preview's context menu, as the operator opens it once the preview shows its
    // picture; returns when it has closed.
    void openFullScreenFromTheMenu() {
        PictureView* preview = list().ImageEnDBVect1;
        ASSERT_TRUE(decodesSettled(*preview));
        clickOn(preview->viewport(), preview->viewport()->rect().center(), Button3);
        QMenu* menu = list().PopupMenu1;
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, kWaitMs));
        clickOn(menu, menu->actionGeometry(list().N2).center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }, kWaitMs));
    }

    // A click on the list's second row selects that row.
    bool listAnswers() {
        QTableView* grid = list().DBGrid1;
        const QModelIndex second = grid->model()->index(1, 0);
        clickOn(grid->viewport(), grid->visualRect(second).center());
        return QTest::qWaitFor([&] { return grid->currentIndex().row() == 1; }, kWaitMs);
    }

    TestProgram run;
    qint32 customer = 0;
};

}  // namespace

// The close button is the full-screen window's only way out: the window manager's close (Alt+F4) and
// Escape close it too, and so does its native window being destroyed, after which it opens again.
TEST_F(ModalWindowsWithWindowManager, FullScreenClosesAndTheListAnswers) {
    const std::vector<KeySym> altF4{XK_Alt_L, XK_F4};
    const std::vector<KeySym> escape{XK_Escape};
    bool driven = false;
    const WhenActive driver(list(), [&] {
        driven = true;
        for (const auto& keys : {altF4, escape}) {
            EXPECT_TRUE(closesBy(
                fullScreen(), [&] { openFullScreenFromTheMenu(); }, keys));
            EXPECT_TRUE(listAnswers());
            list().DBGrid1->selectRow(0);
            list().LoadImage();
        }

        // Framed by the window manager, it covers the work area and no more: its scroll bars are seen.
        {
            const WhenActive framed(fullScreen(), [&] {
                const QRect area = fullScreen().screen()->availableGeometry();
                EXPECT_TRUE(QTest::qWaitFor([&] { return framedGeometry(&fullScreen()) == area; }, kWaitMs))
                    << framedGeometry(&fullScreen()).height() << " pixels high on " << area.height();
            });
            openFullScreenFromTheMenu();
        }

        bool closed = false;
        {
            const WhenActive destroyer(fullScreen(), [&] {
                destroyFromOutside(&fullScreen());
                closed = QTest::qWaitFor([&] { return !fullScreen().isVisible(); }, kWaitMs);
            });
            openFullScreenFromTheMenu();
        }
        EXPECT_TRUE(closed) << "the window was destroyed, and its modal loop went on";
        EXPECT_TRUE(listAnswers());
        EXPECT_TRUE(closesBy(
            fullScreen(), [&] { openFullScreenFromTheMenu(); }, escape));
        list().sSpeedButton1->click();
    });
    main().sSpeedButton5->click();
    EXPECT_TRUE(driven);
}

// Every window opened modally goes back, as its back or cancel button does, on the window manager's close
// and on Escape; the window behind it then answers the operator.
TEST_F(ModalWindowsWithWindowManager, EveryModalWindowClosesAndTheOneBehindAnswers) {
    struct Case {
        const char* name;
        QDialog* window;
        std::function<void()> open;
    };
    const std::vector<std::vector<KeySym>> closings{{XK_Alt_L, XK_F4}, {XK_Escape}};
    const auto closeEach = [&](const std::vector<Case>& cases, QLineEdit* behind) {
        for (const Case& each : cases)
            for (const auto& keys : closings) {
                SCOPED_TRACE(std::string(each.name) + (keys.size() == 2 ? " by Alt+F4" : " by Escape"));
                EXPECT_TRUE(closesBy(*each.window, each.open, keys));
                EXPECT_TRUE(answers(behind));
            }
    };
    Program& program = *run.program;

    closeEach({{"picture list", program.FormImages.get(), [&] { main().sSpeedButton5->click(); }},
               {"customer editor", program.FormAddCustomer.get(), [&] { main().sSpeedButton2->click(); }},
               {"change password", program.FormChangePass.get(), [&] { main().sSpeedButton7->click(); }},
               {"about", program.FormAB.get(), [&] { main().sSpeedButton6->click(); }},
               {"backup and restore", program.FormRestore.get(), [&] { program.FormRestore->showModal(); }},
               {"customer chooser", program.FormChooseCustomer.get(), [&] { main().mergeButton->click(); }},
               {"bin", program.FormBin.get(), [&] { main().binButton->click(); }},
               {"activity log", program.FormActivityLog.get(), [&] { main().logButton->click(); }}},
              main().Edit1);

    const WhenActive driver(list(), [&] {
        closeEach({{"picture editor", program.FormAddPicture.get(), [&] { list().sSpeedButton2->click(); }},
                   {"gallery", program.FormGallery.get(), [&] { list().sSpeedButton5->click(); }},
                   {"compare", program.FormCompare.get(),
                    [&] {
                        list().DBGrid1->selectAll();
                        list().compareButton->click();
                    }}},
                  list().Edit1);
        list().sSpeedButton1->click();
    });
    main().sSpeedButton5->click();
}
