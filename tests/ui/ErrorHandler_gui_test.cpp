/*
 * Clicks a button whose guarded handler throws, first with no dialogs installed and then with
 * scripted ones: the error must stay inside the handler both times, and its text be shown only the
 * second time.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <stdexcept>

#include "support/ScriptedDialogs.h"
#include "ui/ErrorHandler.h"

using namespace morvalen;

TEST(ErrorHandler, ErrorOfAButtonIsDroppedOrShownAndTheProgramGoesOn) {
    ScriptedDialogs dialogs;
    QPushButton button;
    int runs = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        guarded([&] {
            ++runs;
            throw std::runtime_error("database is locked");
        });
    });
    ErrorHandler::install(nullptr);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(dialogs.shown.isEmpty());

    ErrorHandler::install(&dialogs);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("database is locked")});
    // Proves that the first click ran the handler too.
    EXPECT_EQ(runs, 2);
    ErrorHandler::install(nullptr);
}
