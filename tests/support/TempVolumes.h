#pragma once

#include <QDir>
#include <QMap>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "backup/Volumes.h"

using namespace morvalen;

// Volumes that are temporary folders, with a free space the test sets; by default plenty.
class TempVolumes : public Volumes {
public:
    enum class Kind { Fixed, Removable, ReadOnly };

    // Adds a volume with the label and returns its root folder.
    QString add(const QString& label, Kind kind = Kind::Fixed) {
        folders_.push_back(std::make_unique<QTemporaryDir>());
        const QString root = folders_.back()->path();
        volumes_.append({label, root, kind == Kind::Removable, kind != Kind::ReadOnly});
        return root;
    }
    // The free space of the volume that holds path and every folder under it.
    void setFreeBytes(const QString& path, qint64 bytes) { free_[path] = bytes; }

    QList<Volume> list() const override { return volumes_; }
    // As set for the longest path that holds path.
    qint64 freeBytes(const QString& path) const override {
        qint64 bytes = qint64(1) << 40;
        qsizetype longest = -1;
        for (auto set = free_.begin(); set != free_.end(); ++set) {
            const bool holds = path == set.key() || path.startsWith(set.key() + u'/');
            if (holds && set.key().size() > longest) {
                bytes = set.value();
                longest = set.key().size();
            }
        }
        return bytes;
    }

private:
    std::vector<std::unique_ptr<QTemporaryDir>> folders_;
    QList<Volume> volumes_;
    QMap<QString, qint64> free_;
};
