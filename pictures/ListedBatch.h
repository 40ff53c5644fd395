#pragma once

#include <QString>
#include <QStringList>

#include "pictures/PictureBatch.h"

namespace morvalen {

class TDM;
struct SessionValues;

// A batch (see PictureBatch.h) of the files and of the pictures in the folders, for the customer whose
// pictures are listed (`ID_Customer`), dated today; the description as typed.
BatchRequest batchForListedCustomer(const SessionValues& session, const QString& description,
                                    const QStringList& filesAndFolders);

// The shared list after a batch: the customer's pictures, on the last one, which was filed last.
void listAfterBatch(TDM& dm, const SessionValues& session);

}  // namespace morvalen
