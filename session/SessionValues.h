#pragma once

#include <QString>
#include <QtGlobal>

namespace morvalen {

// The values through which the windows hand information to one another during a run.
// They start as 0 or as empty text and live for the whole run.
struct SessionValues {
    QString ver;          // the program's version text
    QString PathProgram;  // the folder of the executable, ending with a separator
    QString Path_DB;      // the data folder + "DataBase/": the folder of the local database
    QString DDate;        // today's solar date as yyyy/mm/dd, fixed for the run
    QString Sal;          // the first four characters of DDate: the current solar year
    qint32 ID_Customer = 0;
    qint32 ID_info = 0;
    qint32 infoCustomerId = 0;    // customer of the record ID_info opened for modification or deletion
    qint32 Flag = 0;              // customer editor mode: 1 new, 2 modify
    qint32 Flag2 = 0;             // picture editor mode: 1 new, 2 modify
    QString old_mobail;           // mobile number of the customer opened for modification
    qint64 editedCustomerId = 0;  // id of the customer opened for modification
};

}  // namespace morvalen
