#pragma once

#include <QString>
#include <optional>

#include "pictures/PictureBatch.h"
#include "ui/ModalWindow.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace morvalen {

class BackgroundBatch;
class DatabaseConnection;
class Dialogs;

// Many pictures filed in one step: the filing runs in the background while this window shows which file
// it is at and offers to stop; at the end the operator reads how many were filed and which were skipped,
// and why.
class TFormBatch : public ModalWindow {
    Q_OBJECT
public:
    explicit TFormBatch(Dialogs& dialogs);

    QLabel* fileLabel;
    QProgressBar* bar;
    QPushButton* stopButton;

    // Files the request on the connection's archive with the window open, then tells the outcome.
    void file(DatabaseConnection& connection, const BatchRequest& request);
    // Stops before the next file; what was filed stays.
    void stopClick();

private:
    void filing(const QString& path, int number, int count);
    void finished(const BatchOutcome& outcome);

    Dialogs& dialogs_;
    BackgroundBatch* batch_;
    std::optional<BatchOutcome> outcome_;
};

}  // namespace morvalen
