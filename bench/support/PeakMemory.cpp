/*
 * Takes the kernel's figure in kB from its status text: "VmHWM:   20480 kB" gives 20.0.
 */
#include "bench/support/PeakMemory.h"

#include <QByteArray>
#include <QFile>

double peakResidentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}
