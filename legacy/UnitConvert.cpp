#include "legacy/UnitConvert.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "ui/BarProgress.h"

namespace morvalen {

namespace {

const QString kCaption = QStringLiteral("تبديل ديتابيس قديمي");
const QString kPleaseWait = QStringLiteral("در حال تبديل ديتابيس قديمي، لطفا صبر كنيد");

}  // namespace

TFormConvert::TFormConvert() {
    setObjectName(QStringLiteral("FormConvert"));
    dressWindow(this, kCaption, QSize(400, 110));
    Label1 = new QLabel(kPleaseWait, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(ProgressBar1);
    centreOnScreen(this);
}

void TFormConvert::showWhile(const std::function<void(ProgressDisplay&)>& work) {
    work_ = &work;
    failure_ = nullptr;
    ProgressBar1->setValue(ProgressBar1->minimum());
    showModal();
    if (failure_)
        std::rethrow_exception(failure_);
}

// The work starts once the window is up, inside its modal loop, and closes it when done.
void TFormConvert::showEvent(QShowEvent* event) {
    ModalWindow::showEvent(event);
    if (work_)
        QTimer::singleShot(0, this, &TFormConvert::runWork);
}

// Nothing the work throws unwinds through Qt: it is kept and thrown again once the window has closed.
void TFormConvert::runWork() {
    const auto* work = std::exchange(work_, nullptr);
    if (!work)
        return;
    BarProgress progress(ProgressBar1);
    try {
        (*work)(progress);
    } catch (...) {
        failure_ = std::current_exception();
    }
    closeWindow();
}

}  // namespace morvalen
