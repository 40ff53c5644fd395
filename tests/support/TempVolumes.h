#pragma once

#include <QDir>
#include <QMap>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "backup/Volumes.h"

// Volumes that are temporary folders, with a free space the test sets; by default plenty.
class TempVolumes : public Volumes {
public:
    // Adds a volume and returns its root folder.
    QString add(const QString& name) {
        folders_.push_back(std::make_unique<QTemporaryDir>());
        const QString root = folders_.back()->path();
        volumes_.append({name, root});
        return root;
    }
    void setFreeBytes(const QString& root, qint64 bytes) { free_[root] = bytes; }

    QList<Volume> list() const override { return volumes_; }
    qint64 freeBytes(const QString& root) const override { return free_.value(root, qint64(1) << 40); }

private:
    std::vector<std::unique_ptr<QTemporaryDir>> folders_;
    QList<Volume> volumes_;
    QMap<QString, qint64> free_;
};
