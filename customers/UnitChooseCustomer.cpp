/*
 * Lets the operator pick one customer in a modal window and hands it back as the result of
 * choose(). The list, its search and the ruling on a choice belong to choice_; the window only
 * passes on keys and clicks. The button, a double click and Enter in the list all lead to
 * chooseClick, which closes the window once there is a valid choice. The result travels in
 * chosen_, which stays empty when the operator goes back.
 */
#include "customers/UnitChooseCustomer.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "session/InputLanguage.h"
#include "ui/CommandButtons.h"
#include "ui/DataSource.h"
#include "ui/EnterKey.h"
#include "ui/ErrorHandler.h"
#include "ui/FieldEntry.h"
#include "ui/Icons.h"
#include "ui/PictureButton.h"

namespace morvalen {

TFormChooseCustomer::TFormChooseCustomer(TDM& dm, Dialogs& dialogs, InputLanguage& inputLanguage)
    : inputLanguage_(inputLanguage), choice_(dm, dialogs) {
    setObjectName(QStringLiteral("FormChooseCustomer"));
    dressWindow(this, QStringLiteral("انتخاب مشتري"), QSize(760, 460));
    buildControls();
    centreOnScreen(this);
}

void TFormChooseCustomer::buildControls() {
    Label1 = new QLabel(QStringLiteral("جستجو:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    chooseButton =
        pictureButton(this, "chooseButton", commandIcon(CommandIcon::Confirm), QStringLiteral("انتخاب"));
    backButton = pictureButton(this, "backButton", commandIcon(CommandIcon::Back), QStringLiteral("بازگشت"));
    QHBoxLayout* searchRow = commandRow(Label1, Edit1, {chooseButton, backButton});

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DataSource1 = new DataSource(choice_.customers(),
                                 {{QStringLiteral("name"), QStringLiteral("نام"), 210},
                                  {QStringLiteral("family"), QStringLiteral("فاميلي"), 210},
                                  {QStringLiteral("phone"), QStringLiteral("تلفن"), 140},
                                  {QStringLiteral("mobail"), QStringLiteral("موبايل"), 140}},
                                 this);
    DataSource1->bind(DBGrid1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(DBGrid1, 1);

    Edit1->installEventFilter(this);
    whenEntered(Edit1, [this] { inputLanguage_.activatePersian(); });
    DBGrid1->installEventFilter(this);
    connectClicks(this, {{chooseButton, &TFormChooseCustomer::chooseClick},
                         {backButton, &TFormChooseCustomer::backClick}});
    // Connected directly and not through connectClicks, so the handler is wrapped in guarded here,
    // as in eventFilter.
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { guarded([this] { chooseClick(); }); });
    setBackButton(backButton);
}

std::optional<NamedCustomer> TFormChooseCustomer::choose(qint64 excludedId) {
    excludedId_ = excludedId;
    // The window can be opened repeatedly. Without this reset, going back would return the
    // customer chosen the time before.
    chosen_.reset();
    // Clearing the field sends no key release and so starts no search; the full list comes from
    // View().
    Edit1->clear();
    choice_.View();
    Edit1->setFocus();
    showModal();
    return chosen_;
}

// Typing searches at every key; Enter in the field goes to the list, and Enter in the list chooses.
bool TFormChooseCustomer::eventFilter(QObject* watched, QEvent* event) {
    // The search waits for the key's release, because at the press Edit1 does not yet contain the
    // new character.
    if (watched == Edit1 && event->type() == QEvent::KeyRelease)
        guarded([this] { choice_.Search(Edit1->text()); });
    if (watched == Edit1 && isEnterPress(event))
        DBGrid1->setFocus();
    // Consumed, unlike Enter in the search field, so the table does not act on the key after
    // chooseClick may have closed the window.
    if (watched == DBGrid1 && isEnterPress(event)) {
        guarded([this] { chooseClick(); });
        return true;
    }
    return ModalWindow::eventFilter(watched, event);
}

void TFormChooseCustomer::chooseClick() {
    // Stored before closing, since choose() reads chosen_ as soon as showModal returns. An empty
    // answer, as for the excluded customer, leaves the window open for another try.
    chosen_ = choice_.Choose(excludedId_);
    if (chosen_)
        closeWindow();
}

void TFormChooseCustomer::backClick() {
    closeWindow();
}

}  // namespace morvalen
