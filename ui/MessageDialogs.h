#pragma once

#include "seams/Dialogs.h"

namespace morvalen {

// Message and question boxes of the program: right to left, the window font, and the program's name
// as their title.
class MessageDialogs : public Dialogs {
public:
    explicit MessageDialogs(const QString& title);

    void inform(const QString& text) override;
    bool ask(const QString& text, DialogIcon icon) override;

private:
    QString title_;
};

}  // namespace morvalen
