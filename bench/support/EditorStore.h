#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTimer>

namespace morvalen {
class Program;
class TDM;
}  // namespace morvalen

// The largest gap between the ticks of a 10 ms timer on this thread, from its start to finish().
class LongestGap {
public:
    LongestGap();
    double finish();

private:
    void tick();

    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

struct EditorStore {
    double wallMs;
    double longestStallMs;
};

// One store through the picture editor of the photo that the program's open dialog answers with, loaded
// first, for the session's customer: from the store button to the editor closed.
EditorStore storeThroughTheEditor(morvalen::Program& program);

// Empties the archive's picture records, previews and the year's table.
void forgetPictures(morvalen::TDM& dm, const QString& Sal);
