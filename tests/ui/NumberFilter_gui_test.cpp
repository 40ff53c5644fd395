/*
 * Drives a line edit carrying the filter through typing, pasting and input-method commits. ASCII
 * digits, the full stop, the percent sign and the apostrophe pass when typed or committed, while a
 * paste is only cut in length.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

#include "support/Typing.h"
#include "ui/NumberFilter.h"

using namespace morvalen;

TEST(NumberFilter, KeepsOnlyTheTelephoneCharactersThatAreTyped) {
    QLineEdit field;
    NumberFilter::install(&field);
    typeText(&field, QStringLiteral("1a2 -+.%'۳٤5"));
    EXPECT_EQ(field.text(), QStringLiteral("12.%'5"));
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_EQ(field.text(), QStringLiteral("12.%'"));
}

TEST(NumberFilter, PastedTextIsCutToElevenCharacters) {
    QLineEdit field;
    NumberFilter::install(&field);
    QApplication::clipboard()->setText(QStringLiteral(" 0912 345 6789 "));
    // Blanks survive a paste, unlike typing, and count towards the limit: three blanks and eight
    // digits make the eleven.
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field.text(), QStringLiteral(" 0912 345 6"));
}

TEST(NumberFilter, InputMethodTextKeepsOnlyTheTelephoneCharacters) {
    QLineEdit field;
    NumberFilter::install(&field);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("12ab ۳4."));
    QApplication::sendEvent(&field, &commit);
    EXPECT_EQ(field.text(), QStringLiteral("124."));
}
