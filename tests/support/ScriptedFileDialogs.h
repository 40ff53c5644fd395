#pragma once

#include <QStringList>
#include <deque>

#include "seams/FileDialogs.h"

using namespace morvalen;

// Answers file choices from a queue filled by the test; an empty answer means "cancelled".
class ScriptedFileDialogs : public FileDialogs {
public:
    QString openFile(const QString& filter, const QString& initialPath) override {
        filters << filter;
        initialPaths << initialPath;
        return next().value(0);
    }
    QStringList openFiles(const QString& filter, const QString& initialPath) override {
        filters << filter;
        initialPaths << initialPath;
        return next();
    }
    QString saveFile(const QString& filter) override {
        filters << filter;
        return next().value(0);
    }

    void answerNext(const QString& path) {
        answers.push_back(path.isEmpty() ? QStringList() : QStringList{path});
    }
    // Several files chosen at once in an open dialog.
    void answerNextFiles(const QStringList& paths) { answers.push_back(paths); }

    QStringList filters;
    QStringList initialPaths;
    std::deque<QStringList> answers;

private:
    QStringList next() {
        if (answers.empty())
            return {};
        QStringList paths = answers.front();
        answers.pop_front();
        return paths;
    }
};
