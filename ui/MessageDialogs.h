#pragma once

#include "ui/Dialogs.h"

// Message and question boxes of the program: right to left, the window font.
class MessageDialogs : public Dialogs {
public:
    void inform(const QString& text) override;
    bool ask(const QString& text, DialogIcon icon) override;
};
