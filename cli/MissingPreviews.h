#pragma once

#include <QList>
#include <QtGlobal>
#include <functional>

namespace morvalen {

class TDM;

// Records done of all, as the previews are built.
using PreviewProgress = std::function<void(qint64 done, qint64 total)>;

// Gives every picture record of the archive that has no preview one, made from its blob. Blobs are read
// and previews written on the calling thread, which owns the connection; decoding the blobs and encoding
// the previews runs on worker threads, a few records at a time, so that only those few blobs are in
// memory. Previews are written a few at a time, each group in its own transaction: a run stopped midway
// keeps what it wrote, and the next run goes on from there. Returns the IDs of the records without a
// readable picture, which get none. Throws DatabaseError.
QList<qint32> buildMissingPreviews(TDM& dm, const PreviewProgress& report);

}  // namespace morvalen
