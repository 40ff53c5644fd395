#pragma once

#include <QString>

#include "database/ArchiveConnection.h"
#include "database/DatabaseConnection.h"
#include "database/LocationChoice.h"
#include "database/Query.h"
#include "database/Table.h"

namespace morvalen {

// The data module: the one connection to the archive and the datasets that the windows share.
class TDM : public ArchiveConnection {
public:
    explicit TDM(const QString& databasePassword);

    DatabaseConnection ADOConnection1;
    Query Query_Customer{ADOConnection1};
    Query Query_imageinfo{ADOConnection1};
    Query Query_sal{ADOConnection1};
    Query Query_temp1{ADOConnection1};
    Query Query_temp2{ADOConnection1};
    Table Table_Customer{ADOConnection1};
    Table Table_imageinfo{ADOConnection1};
    Table Table_sal{ADOConnection1};
    Table Table_account{ADOConnection1};

    // Connects to the chosen archive and names the table datasets; throws ConnectionFailed.
    void OpenDataBase(const LocationChoice& location, const QString& Path_DB);
    void CloseDataBase();

    // Backup and restore close the connection while they copy or replace the file, then connect
    // again with the same connection text.
    void close() override { CloseDataBase(); }
    void reopen() override { ADOConnection1.Open(); }

    static QString databaseFileOf(const LocationChoice& location, const QString& Path_DB);

private:
    QString databasePassword_;
};

}  // namespace morvalen
