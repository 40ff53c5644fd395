#include "pictures/MissingPreviews.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include "database/DatabaseError.h"
#include "database/UnitDM.h"
#include "database/YearTables.h"
#include "pictures/PicturePreview.h"
#include "pictures/PictureWorkers.h"

namespace morvalen {

MissingPreviews::MissingPreviews(TDM& dm, QObject* parent) : QObject(parent), dm_(dm) {}

// A watcher rather than a continuation: it goes with this object, so a preview that is finished after
// the window closed is dropped instead of reaching an object that is gone.
void MissingPreviews::fill(qint32 ID, const QImage& picture) {
    auto* watcher = new QFutureWatcher<StoredPreview>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, ID] {
        store(ID, watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(
        QtConcurrent::run(&pictureWorkers(), [picture] { return PicturePreview::make(picture); }));
}

// A preview that cannot be stored (a read-only archive, a record deleted meanwhile) is made again the
// next time the record is shown.
void MissingPreviews::store(qint32 ID, const StoredPreview& preview) {
    if (preview.bytes.isEmpty())
        return;
    try {
        StorePreview(dm_.ADOConnection1, ID, preview);
    } catch (const DatabaseError&) {
    }
}

}  // namespace morvalen
