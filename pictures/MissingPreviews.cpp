#include "pictures/MissingPreviews.h"

#include <QtConcurrent/QtConcurrentRun>

#include "database/DatabaseError.h"
#include "database/YearTables.h"
#include "pictures/PicturePreview.h"
#include "pictures/PictureWorkers.h"

MissingPreviews::MissingPreviews(TDM& dm, QObject* parent) : QObject(parent), dm_(dm) {}

void MissingPreviews::fill(qint32 ID, const QImage& picture) {
    QtConcurrent::run(&pictureWorkers(), [picture] {
        return PicturePreview::make(picture);
    }).then(this, [this, ID](const StoredPreview& preview) { store(ID, preview); });
}

// A preview that cannot be stored (a read-only archive, a record deleted meanwhile) is made again the
// next time the record is shown.
void MissingPreviews::store(qint32 ID, const StoredPreview& preview) {
    if (preview.bytes.isEmpty())
        return;
    try {
        StorePreview(dm_, ID, preview);
    } catch (const DatabaseError&) {
    }
}
