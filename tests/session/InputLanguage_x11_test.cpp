#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>

#include "session/InputLanguage.h"

#include <X11/XKBlib.h>

using namespace morvalen;

namespace {

Display* display() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
}

unsigned int lockedGroup() {
    XkbStateRec state{};
    XkbGetState(display(), XkbUseCoreKbd, &state);
    return state.group;
}

void setLayouts(const char* layouts) {
    QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), QString::fromLatin1(layouts)});
    XSync(display(), False);
}

}  // namespace

TEST(InputLanguage, PersianAndEnglishLockTheirGroups) {
    ASSERT_NE(display(), nullptr);
    setLayouts("us,ir");
    XkbInputLanguage language;
    language.activatePersian();
    EXPECT_EQ(lockedGroup(), 1u);
    language.activateEnglish();
    EXPECT_EQ(lockedGroup(), 0u);
    language.activatePersian();
    EXPECT_EQ(lockedGroup(), 1u);
}

// Groups are found by their layout, wherever they stand; a missing layout leaves the group as it was.
TEST(InputLanguage, GroupsAreFoundByLayoutAndAMissingOneChangesNothing) {
    setLayouts("de,us");
    XkbInputLanguage language;
    language.activateEnglish();
    EXPECT_EQ(lockedGroup(), 1u);
    language.activatePersian();
    EXPECT_EQ(lockedGroup(), 1u);
    setLayouts("us,ir");
}
