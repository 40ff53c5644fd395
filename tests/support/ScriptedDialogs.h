#pragma once

#include <QStringList>
#include <deque>

#include "seams/Dialogs.h"

using namespace morvalen;

// Records every text shown and answers questions from a queue filled by the test.
// A question without a queued answer fails the test, so no question goes unnoticed.
class ScriptedDialogs : public Dialogs {
public:
    void inform(const QString& text) override;
    bool ask(const QString& text, DialogIcon icon) override;

    void answerNext(bool yes) { answers.push_back(yes); }

    QStringList shown;             // texts of messages and questions, in order
    std::deque<DialogIcon> icons;  // icons of the questions, in order
    std::deque<bool> answers;
};
