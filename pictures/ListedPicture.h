#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <optional>

#include "pictures/DecodedPreviews.h"
#include "pictures/FullPicture.h"

namespace morvalen {

class TDM;
struct SessionValues;

// The picture blob of the shared picture list's current row (`Query_imageinfo`), read from the yearly
// table its `TableName` names; `ID_info` becomes that row's ID. Empty when the row has no blob.
QByteArray readListedPicture(TDM& dm, SessionValues& session);

// A record of the shared list as the windows show it: its stored preview at once, its full picture
// read and decoded from the blob on a worker thread only when asked for.
struct ListedPicture {
    qint32 ID = 0;
    std::optional<QImage> preview;  // none for a record without one, or with one that does not decode
    QSize pictureSize;              // of the full picture, when the preview tells it
    FullPicture full;
};

// The picture of the list's current row; `ID_info` becomes that row's ID.
ListedPicture listedPicture(TDM& dm, SessionValues& session);
ListedPicture listedPicture(TDM& dm, SessionValues& session, DecodedPreviews& previews);
// The picture of a row of the list (0 for the first), the list's cursor left where it is; its preview
// taken from previews when they hold it.
ListedPicture listedPictureAt(TDM& dm, int row);
ListedPicture listedPictureAt(TDM& dm, int row, DecodedPreviews& previews);
// The stored preview of a row of the list, undecoded; nothing for a record without one.
std::optional<DecodedPreviews::Stored> storedPreviewAt(TDM& dm, int row);

}  // namespace morvalen
