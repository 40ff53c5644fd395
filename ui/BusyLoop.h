#pragma once

class QEventLoop;
class QString;
class QWidget;

namespace morvalen {

// Runs the loop under a busy bar over the window, titled with the command that waits: the windows stay
// painted and the operator's input waits until the loop quits.
void runBusy(QEventLoop& loop, QWidget* window, const QString& title);

}  // namespace morvalen
