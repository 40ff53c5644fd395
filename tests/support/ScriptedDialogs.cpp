/*
 * Logs each text before looking for an answer, so a question that fails the test for want of one
 * is still recorded.
 */
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

using namespace morvalen;

void ScriptedDialogs::inform(const QString& text) {
    shown << text;
}

bool ScriptedDialogs::ask(const QString& text, DialogIcon icon) {
    shown << text;
    icons.push_back(icon);
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return false;
    }
    bool yes = answers.front();
    answers.pop_front();
    return yes;
}
