#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "pictures/ComparedRecord.h"
#include "pictures/ListedPicture.h"

namespace morvalen {

class Dialogs;
class TDM;
struct SessionValues;

// Shown when the picture record being changed or deleted was deleted by another program meanwhile.
extern const QString kPictureGone;

// The picture-list window's logic: the shared list `Query_imageinfo` of one customer's picture records,
// its search over every record, and what the commands read and write.
class PictureList {
public:
    // Stored previews are turned into pixels by decodePreview.
    PictureList(TDM& dm, SessionValues& session, Dialogs& dialogs,
                DecodedPreviews::Decoder decodePreview = PicturePreview::read);

    // The records of the customer `ID_Customer`, ordered by ID.
    void View();
    // Every record, of every customer, whose date begins with the typed text; failing that, whose
    // description does.
    void Search(const QString& typed);

    bool IsEmpty() const;

    // The current row's picture for the preview box, `ID_info` set to its record; nothing when the list
    // is empty or the record cannot be read (reported), and the preview box is then cleared and hidden.
    // The previews of the rows above and below are decoded meanwhile, so that holding Up or Down only
    // paints.
    std::optional<ListedPicture> LoadImage();

    // What the editor shows when it opens on the current record for modification: `ID_info`, `Flag2`
    // set and the row number remembered; nothing when the list is empty or the record cannot be read
    // (reported).
    struct Modification {
        QString description;
        QByteArray blob;
    };
    std::optional<Modification> prepareModify();
    // After the editor closed: the list re-read and moved back to the remembered row number.
    void afterModify();

    // A new picture: `Flag2` = 1.
    void prepareNew();

    // Deletes the current record with its blob after the question (error icon); true when the list
    // changed: the record deleted, or found deleted by another program (reported, the list read anew). A
    // delete that fails is reported and leaves the record and its blob as they were.
    bool Delete();

    // The current record is to move to another customer: it is remembered, and its customer returned;
    // nothing when the list is empty or the record was deleted by another program (reported).
    std::optional<qint64> prepareMove();
    // Gives the remembered record to the customer, then reads the list anew at the same row. A record or a
    // customer deleted by another program meanwhile is reported, and nothing moves.
    void Move(qint64 customerId);

    // The records at two rows of the list (0 for the first), the earlier first; nothing, with the
    // operator told, unless exactly two rows are given and both records can be read.
    std::optional<ComparedPair> comparedPair(const std::vector<int>& rows);

private:
    QString currentTable() const;
    QString tableAt(int row) const;
    ComparedRecord comparedAt(int row);
    bool currentRecordReadable();
    bool currentRecordGone();
    void reportGone();
    void prepareNeighbours();
    void returnToRememberedRow();

    TDM& dm_;
    SessionValues& session_;
    Dialogs& dialogs_;
    int rememberedRow_ = 0;
    qint32 movedID_ = 0;
    DecodedPreviews previews_;
};

}  // namespace morvalen
