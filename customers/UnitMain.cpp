/*
 * Shows the customer list with its search field and command buttons, and turns keys and clicks
 * into calls on list_ or into signals. A command that needs another window emits a signal with
 * what that window is to start from, so this class does not depend on the other windows. The grid
 * is built on the same Query_Customer that list_ refills and reads its current row from. Loading
 * happens once, at the first show, and closing is refused until closeAtEnd has been called.
 */
#include "customers/UnitMain.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "database/UnitDM.h"
#include "seams/Dialogs.h"
#include "session/InputLanguage.h"
#include "ui/CommandButtons.h"
#include "ui/DataSource.h"
#include "ui/EnterKey.h"
#include "ui/ErrorHandler.h"
#include "ui/FieldEntry.h"
#include "ui/Icons.h"
#include "ui/Look.h"
#include "ui/PictureButton.h"
#include "ui/ProgramCaption.h"

namespace morvalen {

TFormMain::TFormMain(TDM& dm, SessionValues& session, Dialogs& dialogs, InputLanguage& inputLanguage)
    : dm_(dm), inputLanguage_(inputLanguage), list_(dm, session, dialogs) {
    setObjectName(QStringLiteral("FormMain"));
    dressWindow(this, programCaption, QSize(1017, 586));
    // The grid is set up over a query that this constructor does not fill, so creating the window
    // reads no customers.
    buildControls();
    centreOnScreen(this);
}

void TFormMain::buildControls() {
    Label1 = new QLabel(QStringLiteral("جستجو:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    sSpeedButton2 = pictureButton(this, "sSpeedButton2", commandIcon(CommandIcon::NewCustomer),
                                  QStringLiteral("مشتري جديد"));
    sSpeedButton3 = pictureButton(this, "sSpeedButton3", commandIcon(CommandIcon::EditCustomer),
                                  QStringLiteral("اصلاح اطلاعات مشتري"));
    sSpeedButton4 =
        pictureButton(this, "sSpeedButton4", commandIcon(CommandIcon::Delete), QStringLiteral("حذف مشتري"));
    sSpeedButton5 = pictureButton(this, "sSpeedButton5", commandIcon(CommandIcon::Pictures),
                                  QStringLiteral("مديريت تصاوير"));
    mergeButton = pictureButton(this, "mergeButton", commandIcon(CommandIcon::MergeCustomers),
                                QStringLiteral("ادغام با مشتري ديگر"));
    binButton =
        pictureButton(this, "binButton", commandIcon(CommandIcon::RecycleBin), QStringLiteral("سطل بازيافت"));
    sSpeedButton7 = pictureButton(this, "sSpeedButton7", commandIcon(CommandIcon::Password),
                                  QStringLiteral("تغير کلمه عبور"));
    sSpeedButton6 = pictureButton(this, "sSpeedButton6", commandIcon(CommandIcon::About),
                                  QStringLiteral("درباره نرم افزار"));
    logButton =
        pictureButton(this, "logButton", commandIcon(CommandIcon::Log), QStringLiteral("گزارش کارها"));
    sSpeedButton1 = pictureButton(this, "sSpeedButton1", commandIcon(CommandIcon::Exit),
                                  QStringLiteral("خروج از برنامه"));

    // This order differs from the order of creation above: the pictures button comes after merge
    // and bin, and the log button before the about button.
    QHBoxLayout* searchRow =
        commandRow(Label1, Edit1,
                   {sSpeedButton2, sSpeedButton3, sSpeedButton4, mergeButton, binButton, sSpeedButton5,
                    sSpeedButton7, logButton, sSpeedButton6, sSpeedButton1});

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DataSource1 = new DataSource(dm_.Query_Customer,
                                 {{QStringLiteral("name"), QStringLiteral("نام"), 310},
                                  {QStringLiteral("family"), QStringLiteral("فاميلي"), 309},
                                  {QStringLiteral("phone"), QStringLiteral("تلفن"), 171},
                                  {QStringLiteral("mobail"), QStringLiteral("موبايل"), 154}},
                                 this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->bind(DBGrid1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(DBGrid1, 1);

    // Both widgets report their keys to eventFilter: the field for searching and for Enter, the
    // grid for Enter, which opens the pictures.
    Edit1->installEventFilter(this);
    whenEntered(Edit1, [this] { Edit1Enter(); });
    DBGrid1->installEventFilter(this);
    connectClicks(this, {{sSpeedButton2, &TFormMain::sSpeedButton2Click},
                         {sSpeedButton3, &TFormMain::sSpeedButton3Click},
                         {sSpeedButton4, &TFormMain::sSpeedButton4Click},
                         {sSpeedButton5, &TFormMain::sSpeedButton5Click},
                         {mergeButton, &TFormMain::mergeButtonClick},
                         {binButton, &TFormMain::binButtonClick},
                         {sSpeedButton7, &TFormMain::sSpeedButton7Click},
                         {sSpeedButton6, &TFormMain::sSpeedButton6Click},
                         {logButton, &TFormMain::logButtonClick},
                         {sSpeedButton1, &TFormMain::sSpeedButton1Click}});
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { guarded([this] { DBGrid1DblClick(); }); });
}

// The list is loaded when the window is first shown after the login; coming back to it from another
// window or a message reloads nothing.
void TFormMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (viewed_)
        return;
    // Set before the load, so a message raised by a failing load cannot start a second one through
    // another show event.
    viewed_ = true;
    guarded([this] { View(); });
}

void TFormMain::View() {
    list_.View();
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event) {
    // On a press only Enter matters. The search runs at the release, when the field already holds
    // the new character: typing a and then b, each released before the next, searches for a and
    // then for ab.
    if (watched == Edit1) {
        if (event->type() == QEvent::KeyPress)
            guarded([this, event] { Edit1KeyPress(static_cast<QKeyEvent*>(event)); });
        else if (event->type() == QEvent::KeyRelease)
            guarded([this] { Edit1KeyUp(); });
    }
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress)
        guarded([this, event] { DBGrid1KeyPress(static_cast<QKeyEvent*>(event)); });
    // The events are only observed: they go on to their widget, so typed characters still reach
    // the field and the arrow keys still move in the grid.
    return QWidget::eventFilter(watched, event);
}

void TFormMain::Edit1Enter() {
    inputLanguage_.activatePersian();
}

// The focus moves during the press, so the release of the same Enter goes to the grid. It starts
// no search there, and the grid's own handler reacts to presses only.
void TFormMain::Edit1KeyPress(QKeyEvent* event) {
    if (isEnterPress(event))
        DBGrid1->setFocus();
}

// Keys that leave the text unchanged, such as the arrows, run the search again too.
void TFormMain::Edit1KeyUp() {
    list_.Search(Edit1->text());
}

void TFormMain::sSpeedButton2Click() {
    // New() is evaluated before the signal goes out, so Flag is already 1 when a receiver opens
    // the editor, which reads it for its title and for saving.
    emit customerFormWanted(list_.New());
}

void TFormMain::sSpeedButton3Click() {
    // By the time the signal is emitted, Loadedit has stored the id, the old number and Flag 2 in
    // the session. With an empty list nothing is stored or emitted.
    if (const std::optional<CustomerFields> fields = list_.Loadedit())
        emit customerFormWanted(*fields);
}

void TFormMain::sSpeedButton4Click() {
    // No View() is needed here, because Delete reloads the list itself when it has changed.
    list_.Delete();
}

// The pictures button, a double click and Enter in the grid all come through here. The signal
// carries only the caption; the customer's id is in the session's ID_Customer, set before the
// signal is emitted.
void TFormMain::Loadimg() {
    if (const std::optional<QString> caption = list_.Loadimg())
        emit picturesWanted(*caption);
}

void TFormMain::sSpeedButton5Click() {
    Loadimg();
}

// The first half of a merge: it settles which customer is to disappear and asks for a target. The
// second half is mergeInto, called with both customers; the database is not changed before that.
void TFormMain::mergeButtonClick() {
    if (const std::optional<NamedCustomer> from = list_.mergeSource())
        emit mergeWanted(*from);
}

void TFormMain::binButtonClick() {
    emit binWanted();
}

void TFormMain::mergeInto(const NamedCustomer& from, const NamedCustomer& into) {
    // There is no guarded here, unlike in the event handlers, so exceptions that Merge does not
    // handle reach the caller.
    list_.Merge(from, into);
}

void TFormMain::DBGrid1DblClick() {
    Loadimg();
}

void TFormMain::DBGrid1KeyPress(QKeyEvent* event) {
    if (isEnterPress(event))
        Loadimg();
}

void TFormMain::sSpeedButton7Click() {
    emit passwordChangeWanted();
}

void TFormMain::sSpeedButton6Click() {
    emit aboutWanted();
}

void TFormMain::logButtonClick() {
    emit activityLogWanted();
}

void TFormMain::sSpeedButton1Click() {
    switch (list_.AskExit()) {
        case CustomerList::Exit::Stay:
            return;
        case CustomerList::Exit::BackUpThenEnd:
            // The order matters: directly connected slots finish the backup before the exit is
            // asked for.
            emit backupWanted();
            emit exitAsked();
            return;
        case CustomerList::Exit::End:
            emit exitAsked();
    }
}

void TFormMain::closeAtEnd() {
    // Set before hiding, so a close event that follows is accepted and does not bring up the exit
    // questions again.
    ended_ = true;
    hide();
}

// The exit command is the way out: the window manager's close (its close box, Alt+F4) asks the exit
// questions too, once this event has returned, and the program ends the window if the operator agrees.
void TFormMain::closeEvent(QCloseEvent* event) {
    if (ended_) {
        event->accept();
        return;
    }
    // A refused close keeps the window open while the questions are asked, and also when the
    // operator decides to stay.
    event->ignore();
    // guarded sits inside the queued call because the handler runs there; placed around
    // invokeMethod it would have returned before the handler started. With this as the context
    // object, Qt drops the call if the window is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { guarded([this] { sSpeedButton1Click(); }); }, Qt::QueuedConnection);
}

}  // namespace morvalen
