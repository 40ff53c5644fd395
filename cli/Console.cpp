#include "cli/Console.h"

QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

int usage(const QString& synopsis) {
    err() << "usage: morvalen-cli " << synopsis << Qt::endl;
    return 2;
}

int failure(const QString& command, const QString& why) {
    err() << "morvalen-cli " << command << ": " << why << Qt::endl;
    return 1;
}
