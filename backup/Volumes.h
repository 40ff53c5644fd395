#pragma once

#include <QList>
#include <QString>

// A place a backup file can go: a mounted volume, whose mount point plays the drive's root folder.
struct Volume {
    QString name;  // as the drive list shows it
    QString root;
};

// The drive list and the free space of a drive, behind one seam so that tests can use folders.
class Volumes {
public:
    virtual ~Volumes() = default;

    virtual QList<Volume> list() const = 0;
    // Bytes free for this user at root; negative when the volume cannot be read.
    virtual qint64 freeBytes(const QString& root) const = 0;
};

// The machine's mounted volumes.
class SystemVolumes : public Volumes {
public:
    QList<Volume> list() const override;
    qint64 freeBytes(const QString& root) const override;
};

// The volume that holds path: the one with the longest root that contains it; -1 when none does.
int volumeHolding(const QList<Volume>& volumes, const QString& path);
