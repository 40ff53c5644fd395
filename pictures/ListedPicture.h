#pragma once

#include <QByteArray>

class TDM;
struct SessionValues;

// The picture blob of the shared picture list's current row (`Query_imageinfo`), read from the yearly
// table its `TableName` names; `ID_info` becomes that row's ID. Empty when the row has no blob.
QByteArray readListedPicture(TDM& dm, SessionValues& session);
