/*
 * Gathers a batch request from the session's customer and dates, and reloads that customer's list
 * once the batch is done.
 */
#include "pictures/ListedBatch.h"

#include "database/PictureRecords.h"
#include "database/TrimmedText.h"
#include "database/UnitDM.h"
#include "session/SessionValues.h"

namespace morvalen {

BatchRequest batchForListedCustomer(const SessionValues& session, const QString& description,
                                    const QStringList& filesAndFolders) {
    // DDate and Sal fill two neighbouring QString fields, so exchanging them would still compile.
    return {session.ID_Customer, trimmedText(description), session.DDate, session.Sal,
            picturesIn(filesAndFolders)};
}

void listAfterBatch(TDM& dm, const SessionValues& session) {
    listCustomerPictures(dm.Query_imageinfo, session.ID_Customer);
    dm.Query_imageinfo.Last();
}

}  // namespace morvalen
