/*
 * Times one store through the real editor window by clicking its buttons and pumping the event
 * loop until the editor stops working. A timer on the same thread measures meanwhile how long that
 * loop was held up.
 */
#include "bench/support/EditorStore.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>
#include <cstdio>

#include "app/Program.h"
#include "database/UnitDM.h"
#include "pictures/UnitAddPicture.h"

using namespace morvalen;

namespace {

constexpr int kTickMs = 10;

void waitForTheEditor(const TFormAddPicture& editor) {
    // Sleeps until an event arrives instead of spinning, so the timer's ticks also wake it.
    while (editor.working())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace

LongestGap::LongestGap() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kTickMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    clock_.start();
    timer_.start();
}

double LongestGap::finish() {
    // Counts a stall still running at the end, whose timer event was never delivered.
    tick();
    timer_.stop();
    return double(longest_) / 1e6;
}

void LongestGap::tick() {
    const qint64 now = clock_.nsecsElapsed();
    // Ticks at 10, 20 and 95 ms give 75 ms; an undisturbed loop gives about 10.
    longest_ = std::max(longest_, now - last_);
    last_ = now;
}

EditorStore storeThroughTheEditor(Program& program) {
    TFormAddPicture& editor = *program.FormAddPicture;
    program.session.Flag2 = 1;
    editor.prepareNew();
    editor.Edit1->setText(QStringLiteral("photo"));
    editor.show();
    editor.sSpeedButton2->click();
    waitForTheEditor(editor);
    // The operator sees the loaded photo before pressing store.
    QCoreApplication::processEvents();
    LongestGap gap;
    QElapsedTimer clock;
    clock.start();
    editor.sSpeedButton7->click();
    waitForTheEditor(editor);
    // Braces evaluate left to right, so the wall time is read before the gap is closed.
    const EditorStore store{double(clock.nsecsElapsed()) / 1e6, gap.finish()};
    if (editor.isVisible())
        std::printf("the editor did not close\n");
    return store;
}

void forgetPictures(TDM& dm, const QString& Sal) {
    dm.ADOConnection1.Execute(QStringLiteral("delete from Image_info"));
    dm.ADOConnection1.Execute(QStringLiteral("delete from Picture_preview"));
    dm.ADOConnection1.Execute(QStringLiteral("delete from \"%1\"").arg(Sal));
}
