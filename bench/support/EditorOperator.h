#pragma once

#include <QString>
#include <cstdio>

#include "seams/Dialogs.h"
#include "seams/FileDialogs.h"
#include "seams/PrintDialogs.h"
#include "session/InputLanguage.h"

using namespace morvalen;

// The operator of a timed picture editor: answers Yes, chooses `path` in the open dialog, and types in
// whatever layout is active. A message is printed, since none is expected while timing.
class YesDialogs : public Dialogs {
public:
    void inform(const QString& text) override { std::printf("unexpected message: %s\n", qPrintable(text)); }
    bool ask(const QString&, DialogIcon) override { return true; }
};

class ChosenFile : public FileDialogs {
public:
    QString openFile(const QString&, const QString&) override { return path; }
    QStringList openFiles(const QString&, const QString&) override { return {path}; }
    QString saveFile(const QString&) override { return {}; }

    QString path;
};

class NoPrinter : public PrintDialogs {
public:
    bool choosePrinter(QPrinter&) override { return false; }
};

class NoInputLanguage : public InputLanguage {
public:
    void activate(const QString&) override {}
};
