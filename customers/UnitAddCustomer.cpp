/*
 * Builds and drives the modal window in which one customer's four fields are typed. openWith fills
 * the fields and shows the window, and the save button passes their text to a CustomerEditor. Its
 * answer either keeps the window open, with the focus on the field to correct, or closes it and
 * emits customerSaved. The session's Flag, which must be set before the window is shown, selects
 * both the title and the kind of save.
 */
#include "customers/UnitAddCustomer.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "session/InputLanguage.h"
#include "session/SessionValues.h"
#include "ui/CommandButtons.h"
#include "ui/EnterKey.h"
#include "ui/ErrorHandler.h"
#include "ui/FieldEntry.h"
#include "ui/Icons.h"
#include "ui/Look.h"
#include "ui/NumberFilter.h"

namespace morvalen {

TFormAddCustomer::TFormAddCustomer(TDM& dm, const SessionValues& session, Dialogs& dialogs,
                                   InputLanguage& inputLanguage)
    : dm_(dm), session_(session), dialogs_(dialogs), inputLanguage_(inputLanguage) {
    setObjectName(QStringLiteral("FormAddCustomer"));
    dressWindow(this, QString(), QSize(617, 170));
    buildControls();
    centreOnScreen(this);
}

void TFormAddCustomer::buildControls() {
    GroupBox1 = new QGroupBox(this);
    const auto label = [this](const char* name, const QString& text) {
        auto* created = new QLabel(text, GroupBox1);
        created->setObjectName(QLatin1String(name));
        return created;
    };
    const auto field = [this](const char* name) {
        auto* created = new QLineEdit(GroupBox1);
        created->setObjectName(QLatin1String(name));
        // This is what brings the field's key events to eventFilter; a field without it would drop
        // out of the Enter sequence.
        created->installEventFilter(this);
        return created;
    };
    Label1 = label("Label1", QStringLiteral("نام:"));
    Label2 = label("Label2", QStringLiteral("فاميلي:"));
    Label3 = label("Label3", QStringLiteral("تلفن:"));
    Label4 = label("Label4", QStringLiteral("موبايل:"));
    Edit1 = field("Edit1");
    Edit2 = field("Edit2");
    Edit3 = field("Edit3");
    Edit4 = field("Edit4");
    for (QLineEdit* persian : {Edit1, Edit2})
        whenEntered(persian, [this] { inputLanguage_.activatePersian(); });
    NumberFilter::install(Edit3);
    NumberFilter::install(Edit4);

    auto* rows = new QGridLayout(GroupBox1);
    rows->addWidget(Label1, 0, 0);
    rows->addWidget(Edit1, 0, 1);
    rows->addWidget(Label2, 0, 2);
    rows->addWidget(Edit2, 0, 3);
    rows->addWidget(Label3, 1, 0);
    rows->addWidget(Edit3, 1, 1);
    rows->addWidget(Label4, 1, 2);
    rows->addWidget(Edit4, 1, 3);

    BitBtn1 = commandButton(this, "BitBtn1", CommandIcon::Save, QStringLiteral("ذخيره"));
    BitBtn2 = commandButton(this, "BitBtn2", CommandIcon::Cancel, QStringLiteral("انصراف"));
    layOutFieldDialog(this, GroupBox1, BitBtn1, BitBtn2);

    connectClicks(this,
                  {{BitBtn1, &TFormAddCustomer::BitBtn1Click}, {BitBtn2, &TFormAddCustomer::BitBtn2Click}});
    setBackButton(BitBtn2);
}

// The caption names the command that opened the window: new customer (`Flag` 1) or modify (`Flag` 2).
void TFormAddCustomer::showEvent(QShowEvent* event) {
    ModalWindow::showEvent(event);
    // Chosen at show time because the same window serves both commands. A Flag other than 2 gives
    // the title for a new customer.
    setWindowTitle(session_.Flag == 2 ? QStringLiteral("اصلاح اطلاعات مشتري") : QStringLiteral("مشتري جديد"));
    Edit1->setFocus();
}

bool TFormAddCustomer::eventFilter(QObject* watched, QEvent* event) {
    if (!isEnterPress(event))
        return ModalWindow::eventFilter(watched, event);
    // Enter walks name, family, phone, mobile and then saves. The last step uses click(), so it
    // runs the same connected handler as the mouse does.
    if (watched == Edit1)
        Edit2->setFocus();
    else if (watched == Edit2)
        Edit3->setFocus();
    else if (watched == Edit3)
        Edit4->setFocus();
    else if (watched == Edit4)
        BitBtn1->click();
    // Enter is consumed, so the line edit does not handle the same key press as well.
    return true;
}

// All four fields are overwritten before the window appears, so text left from a cancelled entry
// does not return. The empty fields from CustomerList::New clear them.
void TFormAddCustomer::openWith(const CustomerFields& fields) {
    Edit1->setText(fields.name);
    Edit2->setText(fields.family);
    Edit3->setText(fields.phone);
    Edit4->setText(fields.mobail);
    showModal();
}

void TFormAddCustomer::BitBtn1Click() {
    // The editor holds only references, so one made for each click reads the session as it is at
    // that moment.
    CustomerEditor editor(dm_, session_, dialogs_);
    switch (editor.Save({Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text()})) {
        case CustomerEditor::Refusal::MobileField:
            Edit4->setFocus();
            break;
        case CustomerEditor::Refusal::NameFieldSelected:
            Edit1->setFocus();
            // With the whole name selected, the next key typed replaces it.
            Edit1->selectAll();
            break;
        case CustomerEditor::Refusal::None:
            // Closing comes before the signal, so directly connected slots run after the window
            // was told to close.
            closeWindow();
            emit customerSaved();
            break;
    }
}

// Without customerSaved, listeners are not told of a change, and the typed text goes nowhere.
void TFormAddCustomer::BitBtn2Click() {
    closeWindow();
}

}  // namespace morvalen
