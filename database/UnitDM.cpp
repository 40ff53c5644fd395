/*
 * Turns a location choice into connection text, opens the one connection with it, then names three
 * of the table datasets that work over that connection.
 */
#include "database/UnitDM.h"

#include "database/ConnectionText.h"

namespace morvalen {

TDM::TDM(const QString& databasePassword) : databasePassword_(databasePassword) {}

QString TDM::databaseFileOf(const LocationChoice& location, const QString& Path_DB) {
    // Nothing is put between the two parts, so Path_DB must end with its separator: "/data/" gives
    // "/data/database.mdb".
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

}  // namespace morvalen
