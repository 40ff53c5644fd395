/*
 * Files a batch of pictures in the background behind a modal window. file() resets the controls,
 * starts the batch and then waits in showModal(). Meanwhile the batch's filing signal moves the
 * label and bar, and its finished signal stores the outcome and closes the window, which lets
 * file() go on and report it. A stop is only a request to the batch: the window still waits for
 * the finished signal.
 */
#include "pictures/UnitBatch.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "pictures/BackgroundBatch.h"
#include "pictures/BatchMessages.h"
#include "seams/Dialogs.h"
#include "ui/CommandButtons.h"
#include "ui/Look.h"

namespace morvalen {

TFormBatch::TFormBatch(Dialogs& dialogs) : dialogs_(dialogs), batch_(new BackgroundBatch(this)) {
    setObjectName(QStringLiteral("FormBatch"));
    dressWindow(this, QStringLiteral("ذخيره عکسها"), QSize(560, 150), TitleButtons::CloseOnly);
    // A label rather than the bar's own text: a file name may hold the bar's % placeholders.
    fileLabel = new QLabel(this);
    fileLabel->setObjectName(QStringLiteral("fileLabel"));
    bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("bar"));
    bar->setTextVisible(false);
    stopButton = commandButton(this, "stopButton", CommandIcon::Stop, QStringLiteral("توقف"));
    stopButton->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fileLabel);
    layout->addWidget(bar);
    layout->addLayout(centredRow({stopButton}));
    // Closing the window or Escape stops the filing too; the window closes when the file under way is in.
    setBackButton(stopButton);
    connectClicks(this, {{stopButton, &TFormBatch::stopClick}});
    connect(batch_, &BackgroundBatch::filing, this, &TFormBatch::filing);
    connect(batch_, &BackgroundBatch::finished, this, &TFormBatch::finished);
    centreOnScreen(this);
}

void TFormBatch::file(DatabaseConnection& connection, const BatchRequest& request) {
    // Cleared so that an earlier batch's outcome can't be reported for this one.
    outcome_.reset();
    fileLabel->clear();
    bar->setRange(0, static_cast<int>(request.files.size()));
    bar->setValue(0);
    stopButton->setEnabled(true);
    batch_->start(connection, request);
    showModal();
    if (outcome_)
        dialogs_.inform(outcomeText(*outcome_));
}

void TFormBatch::stopClick() {
    // One request is enough; file() enables the button again for the next batch.
    stopButton->setEnabled(false);
    batch_->stop();
}

void TFormBatch::filing(const QString& path, int number, int count) {
    fileLabel->setText(filingText(path, number, count));
    // Numbers count from 1, so the bar shows the files already done: during file 3 of 5 it stands
    // at 2.
    bar->setValue(number - 1);
}

void TFormBatch::finished(const BatchOutcome& outcome) {
    // Must be stored before the window closes, because file() reads it as soon as showModal()
    // returns.
    outcome_ = outcome;
    bar->setValue(bar->maximum());
    closeWindow();
}

}  // namespace morvalen
