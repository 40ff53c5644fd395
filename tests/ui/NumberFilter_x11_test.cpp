/*
 * Sends key presses through the X server to an active line edit, so that they pass the server's
 * keyboard layout before they reach the filter. One field and one keyboard serve the whole table
 * of cases, so the loop sets the layout and the text afresh before it presses a case's chords.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <vector>

#include "support/ServerKeyboard.h"
#include "ui/NumberFilter.h"

#include <X11/keysym.h>

using namespace morvalen;

namespace {

struct KeyCase {
    const char* what;
    unsigned int group;  // 0 English, 1 Persian
    // Pressed one after another; the keys inside one chord go together, modifier first, as in
    // {XK_Shift_L, XK_End}.
    std::vector<std::vector<KeySym>> chords;
    QString expected;
};

}  // namespace

// Keys from the X server's keyboard into a telephone field holding "0912", the cursor at its end.
TEST(NumberFilterOnX11, EditingKeysWorkAndOnlyCharactersOutsideTheFilterAreDiscarded) {
    const KeyCase cases[] = {
        {"Delete at the start", 0, {{XK_Home}, {XK_Delete}}, QStringLiteral("912")},
        {"Backspace at the end", 0, {{XK_BackSpace}}, QStringLiteral("091")},
        {"a selection to the end, deleted",
         0,
         {{XK_Home}, {XK_Right}, {XK_Shift_L, XK_End}, {XK_Delete}},
         QStringLiteral("0")},
        {"everything selected, replaced by a digit", 0, {{XK_Control_L, XK_a}, {XK_7}}, QStringLiteral("7")},
        {"a digit typed, then undone", 0, {{XK_5}, {XK_Control_L, XK_z}}, QStringLiteral("0912")},
        {"telephone characters",
         0,
         {{XK_period}, {XK_Shift_L, XK_percent}, {XK_apostrophe}},
         QStringLiteral("0912.%'")},
        {"a letter and a blank", 0, {{XK_a}, {XK_space}}, QStringLiteral("0912")},
        {"a shifted digit key", 0, {{XK_Shift_L, XK_1}}, QStringLiteral("0912")},
        {"Alt with a letter", 0, {{XK_Alt_L, XK_a}}, QStringLiteral("0912")},
        {"Super with a letter", 0, {{XK_Super_L, XK_a}}, QStringLiteral("0912")},
        {"a Persian digit", 1, {{XK_1}}, QStringLiteral("0912")},
        {"a paste on the Persian layout, cut to 11",
         1,
         {{XK_Control_L, XK_v}},
         QStringLiteral("0912 ab 345")},
    };
    ServerKeyboard keyboard;
    // The field already holds four characters, so only seven of these eleven fit: " ab 345".
    QApplication::clipboard()->setText(QStringLiteral(" ab 3456789"));
    QLineEdit field;
    NumberFilter::install(&field);
    field.show();
    field.activateWindow();
    // The server delivers keys to the focused window, so nothing may be pressed before the field
    // is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&field));
    for (const KeyCase& keyCase : cases) {
        keyboard.lockGroup(keyCase.group);
        // setText also clears the undo history and puts the cursor at the end, so Ctrl+Z cannot
        // reach back into the case before.
        field.setText(QStringLiteral("0912"));
        for (const std::vector<KeySym>& chord : keyCase.chords)
            keyboard.press(&field, chord);
        EXPECT_EQ(field.text(), keyCase.expected) << keyCase.what;
    }
    // The locked group belongs to the server and would otherwise stay Persian after this test.
    keyboard.lockGroup(0);
}
