#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <stdexcept>

namespace morvalen {

// A child process that ended in a way its exit status cannot tell: it could not start, a signal ended it,
// it stayed silent too long, or it wrote a line too long to be one of its own.
class ChildFailed : public std::runtime_error {
public:
    explicit ChildFailed(const QString& why) : std::runtime_error(why.toStdString()) {}
};

// A command run in a child process, so that a crash inside it (mdbtools on a damaged file) never ends
// this one.
struct ChildCommand {
    QString program;
    QStringList arguments;
    QByteArray input;  // written to its standard input, which is then closed
    // The longest the child may go without writing a line to its standard output.
    std::chrono::milliseconds stallLimit{std::chrono::minutes(2)};
};

struct ChildEnd {
    int exitCode = 0;
    QString lastLine;   // of its standard output
    QString errorTail;  // the last few kilobytes of its standard error, never more
};

// Runs the command to its end, handing each line of its standard output (without the line end) to
// onLine as it comes, and calling whileWaiting every few hundredths of a second in between, so that a
// window stays painted. Throws ChildFailed; the child never outlives the call.
ChildEnd runChild(const ChildCommand& command, const std::function<void(const QString& line)>& onLine,
                  const std::function<void()>& whileWaiting);

}  // namespace morvalen
