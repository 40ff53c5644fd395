#pragma once

#include <QList>
#include <QString>

namespace morvalen {

// A mounted volume, whose mount point plays the drive's root folder.
struct Volume {
    QString label;  // the volume's own name, such as a USB stick's label; may be empty
    QString root;
    bool removable = false;
    bool writable = false;  // by this user
};

// The machine's volumes and their free space, behind one seam so that tests can use folders.
class Volumes {
public:
    virtual ~Volumes() = default;

    // Every mounted volume that is ready.
    virtual QList<Volume> list() const = 0;
    // Bytes free for this user on the volume that holds path; negative when it cannot be read.
    virtual qint64 freeBytes(const QString& path) const = 0;
};

// The machine's mounted volumes.
class SystemVolumes : public Volumes {
public:
    QList<Volume> list() const override;
    qint64 freeBytes(const QString& path) const override;
};

// The volumes a backup can go to: those this user may write to, in the same order.
QList<Volume> writableVolumes(const QList<Volume>& volumes);

// The volume chosen at first: the first removable one, else the one that holds the home folder, else
// the first; -1 when there is none.
int defaultVolume(const QList<Volume>& volumes, const QString& homeFolder);

// The volume that holds path: the one with the longest root that contains it; -1 when none does.
int volumeHolding(const QList<Volume>& volumes, const QString& path);

}  // namespace morvalen
