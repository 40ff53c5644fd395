#pragma once

#include <QStringList>
#include <deque>

#include "seams/FileDialogs.h"

// Answers file choices from a queue filled by the test; an empty answer means "cancelled".
class ScriptedFileDialogs : public FileDialogs {
public:
    QString openFile(const QString& filter, const QString& initialPath) override {
        filters << filter;
        initialPaths << initialPath;
        return next();
    }
    QString saveFile(const QString& filter) override {
        filters << filter;
        return next();
    }

    void answerNext(const QString& path) { answers.push_back(path); }

    QStringList filters;
    QStringList initialPaths;
    std::deque<QString> answers;

private:
    QString next() {
        if (answers.empty())
            return {};
        QString path = answers.front();
        answers.pop_front();
        return path;
    }
};
