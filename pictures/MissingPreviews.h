#pragma once

#include <QImage>
#include <QObject>

namespace morvalen {

struct StoredPreview;
class TDM;

// Gives records of older archives and legacy imports, which have no stored preview, one made from their
// decoded picture when they are first shown: made on a worker thread, stored on this one, where the
// archive connection lives. Work still under way when this object goes is dropped.
class MissingPreviews : public QObject {
    Q_OBJECT
public:
    MissingPreviews(TDM& dm, QObject* parent);

    void fill(qint32 ID, const QImage& picture);

private:
    void store(qint32 ID, const StoredPreview& preview);

    TDM& dm_;
};

}  // namespace morvalen
