#pragma once

#include <QList>

#include "print/ContactSheet.h"
#include "print/PrintedPicture.h"

namespace morvalen {

class TDM;
struct SessionValues;

// What the picture list prints, read from the shared list `Query_imageinfo` as it stands, a search
// included.

struct ListedSheet {
    SheetHeader header;
    QList<SheetPicture> pictures;
};

// The records listed, in their order, with their stored previews (no blob is read), under the name of the
// customer whose pictures are listed (`ID_Customer`) and today's date.
ListedSheet listedSheet(TDM& dm, const SessionValues& session);

// The current record's caption: the name of its own customer, which a search may have listed, its date
// and its description.
PictureCaption listedCaption(TDM& dm);

}  // namespace morvalen
