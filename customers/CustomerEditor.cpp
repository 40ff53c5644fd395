#include "customers/CustomerEditor.h"

#include "database/TrimmedText.h"
#include "database/UnitDM.h"
#include "session/SessionValues.h"
#include "ui/Dialogs.h"

namespace {

constexpr int mobileLength = 11;

CustomerFields trimmed(const CustomerFields& typed) {
    return {trimmedText(typed.name), trimmedText(typed.family), trimmedText(typed.phone),
            trimmedText(typed.mobail)};
}

QString nameAndFamily(const CustomerFields& fields) {
    return fields.name + QLatin1Char(' ') + fields.family;
}

}  // namespace

CustomerEditor::CustomerEditor(TDM& dm, const SessionValues& session, Dialogs& dialogs)
    : dm_(dm), session_(session), dialogs_(dialogs) {}

CustomerEditor::Refusal CustomerEditor::Save(const CustomerFields& typed) {
    const CustomerFields fields = trimmed(typed);
    if (fields.mobail.isEmpty()) {
        dialogs_.inform(QStringLiteral("لطفا شماره موبايل را وارد کنيد"));
        return Refusal::MobileField;
    }
    if (fields.mobail.size() != mobileLength) {
        dialogs_.inform(QStringLiteral("شماره موبايلي که وارد کرده ايد اشتباه مي باشد"));
        return Refusal::MobileField;
    }
    const bool checkDuplicate =
        session_.Flag == 1 || (session_.Flag == 2 && fields.mobail != session_.old_mobail);
    if (checkDuplicate && mobileTaken(fields.mobail)) {
        dialogs_.inform(QStringLiteral("اين اطلاعات قبلا ثبت شده است لطفا بيشتر دقت نماييد"));
        return Refusal::NameFieldSelected;
    }
    if (session_.Flag == 1)
        insert(fields);
    else if (session_.Flag == 2 && !update(fields))
        dialogs_.inform(kCustomerGone);
    return Refusal::None;
}

bool CustomerEditor::mobileTaken(const QString& mobail) {
    Query& scratch = dm_.Query_temp2;
    scratch.Close();
    scratch.SQL.clear();
    scratch.SQL << QStringLiteral("Select * From Customer where mobail=:P1");
    scratch.setParameter(QStringLiteral("P1"), mobail);
    scratch.Open();
    const bool taken = !scratch.IsEmpty();
    scratch.Close();
    return taken;
}

void CustomerEditor::insert(const CustomerFields& fields) {
    Table& customers = dm_.Table_Customer;
    customers.Open();
    customers.Append();
    customers.setField(QStringLiteral("name"), fields.name);
    customers.setField(QStringLiteral("family"), fields.family);
    customers.setField(QStringLiteral("nf"), nameAndFamily(fields));
    customers.setField(QStringLiteral("phone"), fields.phone);
    customers.setField(QStringLiteral("mobail"), fields.mobail);
    customers.Post();
    customers.Close();
}

bool CustomerEditor::update(const CustomerFields& fields) {
    Query& scratch = dm_.Query_temp2;
    scratch.Close();
    scratch.SQL.clear();
    scratch.SQL << QStringLiteral(
        "update Customer set nf=:P1, name=:P2, family=:P3, phone=:P4, mobail=:P5 where id=:P6");
    scratch.setParameter(QStringLiteral("P1"), nameAndFamily(fields));
    scratch.setParameter(QStringLiteral("P2"), fields.name);
    scratch.setParameter(QStringLiteral("P3"), fields.family);
    scratch.setParameter(QStringLiteral("P4"), fields.phone);
    scratch.setParameter(QStringLiteral("P5"), fields.mobail);
    // By id: mobile numbers of older archives may repeat, be empty or carry stray blanks.
    scratch.setParameter(QStringLiteral("P6"), session_.editedCustomerId);
    scratch.ExecSQL();
    return scratch.RowsAffected() > 0;
}
