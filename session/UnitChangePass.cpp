/*
 * Lets the user replace the password by typing the old one once and the new one twice. Enter moves
 * through the fields and finally presses the save button, while a ChangePassword object built for
 * each action does the checking and saving. Its outcome decides whether the window closes or which
 * field gets the focus. The login password must have been handed over through setLoginPassword
 * before the first attempt, since each of these objects is built with it.
 */
#include "session/UnitChangePass.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "session/ChangePassword.h"
#include "session/InputLanguage.h"
#include "ui/CommandButtons.h"
#include "ui/EnterKey.h"
#include "ui/ErrorHandler.h"
#include "ui/FieldEntry.h"
#include "ui/Icons.h"
#include "ui/Look.h"

namespace morvalen {

TFormChangePass::TFormChangePass(TDM& dm, Dialogs& dialogs, InputLanguage& inputLanguage)
    : dm_(dm), dialogs_(dialogs), inputLanguage_(inputLanguage) {
    setObjectName(QStringLiteral("FormChangePass"));
    dressWindow(this, QStringLiteral("تغير کلمه عبور"), QSize(403, 217));
    // The control pointers have no initial value, so nothing may use them before buildControls has
    // run.
    buildControls();
    centreOnScreen(this);
}

void TFormChangePass::buildControls() {
    GroupBox1 = new QGroupBox(this);
    auto* rows = new QGridLayout(GroupBox1);
    // Label and field come in by reference, so each call sets the two member pointers as well as
    // filling grid row index.
    const auto row = [this, rows](int index, QLabel*& label, const char* labelName, const QString& text,
                                  QLineEdit*& field, const char* fieldName) {
        label = new QLabel(text, GroupBox1);
        label->setObjectName(QLatin1String(labelName));
        field = new QLineEdit(GroupBox1);
        field->setObjectName(QLatin1String(fieldName));
        field->setEchoMode(QLineEdit::Password);
        field->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
        field->installEventFilter(this);
        whenEntered(field, [this] { inputLanguage_.activateEnglish(); });
        rows->addWidget(label, index, 0);
        rows->addWidget(field, index, 1);
    };
    row(0, Label1, "Label1", QStringLiteral("كلـــــمه عبور قديم:"), Edit1, "Edit1");
    row(1, Label2, "Label2", QStringLiteral("كلــــمه عبور جديد:"), Edit2, "Edit2");
    row(2, Label3, "Label3", QStringLiteral("تكرار كلمه عبور جديد:"), Edit3, "Edit3");
    // The labels keep their whole text; the fields take the rest of the row.
    rows->setColumnStretch(1, 1);

    BitBtn1 = commandButton(this, "BitBtn1", CommandIcon::Save, QStringLiteral("ذخیره"));
    BitBtn2 = commandButton(this, "BitBtn2", CommandIcon::Back, QStringLiteral("بازگشت"));
    layOutFieldDialog(this, GroupBox1, BitBtn1, BitBtn2);

    // Qt chains the tab order from pairs, so each pair begins where the previous one ended; after
    // the last field, Tab reaches the back button before the save button.
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, BitBtn2);
    setTabOrder(BitBtn2, BitBtn1);

    connectClicks(this,
                  {{BitBtn1, &TFormChangePass::BitBtn1Click}, {BitBtn2, &TFormChangePass::BitBtn2Click}});
    setBackButton(BitBtn2);
}

// Every opening starts with empty fields.
void TFormChangePass::showEvent(QShowEvent* event) {
    ModalWindow::showEvent(event);
    for (QLineEdit* field : {Edit1, Edit2, Edit3})
        field->clear();
    Edit1->setFocus();
}

bool TFormChangePass::eventFilter(QObject* watched, QEvent* event) {
    if (!isEnterPress(event))
        return ModalWindow::eventFilter(watched, event);
    guarded([this, watched] { enterPressedIn(watched); });
    // Enter counts as handled even when a check fails, so the field itself does not receive it.
    return true;
}

// Focus stays where it is when the check for Edit1 or Edit3 fails; Edit2 has nothing to be
// compared with yet and moves on unchecked. The last step clicks the button instead of saving
// directly, so Enter and mouse share BitBtn1Click.
void TFormChangePass::enterPressedIn(QObject* field) {
    ChangePassword change(dm_, dialogs_, loginPassword_);
    if (field == Edit1 && change.oldPasswordMatches(Edit1->text()))
        Edit2->setFocus();
    else if (field == Edit2)
        Edit3->setFocus();
    else if (field == Edit3 && change.newPasswordsMatch(Edit2->text(), Edit3->text()))
        BitBtn1->click();
}

void TFormChangePass::BitBtn1Click() {
    ChangePassword change(dm_, dialogs_, loginPassword_);
    switch (change.Save(Edit1->text(), Edit2->text(), Edit3->text())) {
        case ChangePassword::Outcome::WrongOldPassword:
            Edit1->setFocus();
            break;
        case ChangePassword::Outcome::NewPasswordsDiffer:
            Edit2->setFocus();
            break;
        case ChangePassword::Outcome::Saved:
            closeWindow();
            break;
    }
}

void TFormChangePass::BitBtn2Click() {
    closeWindow();
}

}  // namespace morvalen
