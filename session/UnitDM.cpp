/*
 * Opens and closes the archive through one ADO connection, choosing the file from the login's
 * location choice, and hands keyboard layout codes to InputLanguage.
 */
#include "session/UnitDM.h"

#include "database/ConnectionText.h"
#include "session/InputLanguage.h"

TDM::TDM(const QString& databasePassword, InputLanguage& inputLanguage)
    : databasePassword_(databasePassword), inputLanguage_(inputLanguage) {}

QString TDM::databaseFileOf(const LocationChoice& location, const QString& Path_DB) {
    // Item 0 stands for the archive in Path_DB, which must end in a separator because the file
    // name is appended directly. With another index, -1 for typed text included, the text itself
    // is the file.
    if (location.selectedIndex == 0)
        return Path_DB + QStringLiteral("database.mdb");
    return location.text;
}

void TDM::OpenDataBase(const LocationChoice& location, const QString& Path_DB) {
    ADOConnection1.ConnectionString =
        buildConnectionText(databaseFileOf(location, Path_DB), databasePassword_);
    ADOConnection1.Open();
    Table_Customer.TableName = QStringLiteral("Customer");
    Table_imageinfo.TableName = QStringLiteral("Image_info");
    Table_account.TableName = QStringLiteral("account");
}

void TDM::CloseDataBase() {
    ADOConnection1.Close();
}

void TDM::Key_Fa() {
    inputLanguage_.activate(QStringLiteral("00000429"));
}

void TDM::Key_En() {
    inputLanguage_.activate(QStringLiteral("000000409"));
}
