#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// Points $XDG_DATA_HOME at a temporary folder while it lives, so that an installed run keeps its data
// there rather than in the user's real one.
class TempUserData {
public:
    TempUserData() : wasSet_(qEnvironmentVariableIsSet("XDG_DATA_HOME")), saved_(qgetenv("XDG_DATA_HOME")) {
        qputenv("XDG_DATA_HOME", dir_.path().toUtf8());
    }
    ~TempUserData() {
        if (wasSet_)
            qputenv("XDG_DATA_HOME", saved_);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    TempUserData(const TempUserData&) = delete;
    TempUserData& operator=(const TempUserData&) = delete;

    // The data folder of an installed run, "<dir>/morvalen/".
    QString dataFolder() const { return dir_.path() + QStringLiteral("/morvalen/"); }

private:
    QTemporaryDir dir_;
    bool wasSet_;
    QByteArray saved_;
};

// Takes every write permission off a folder while it lives, as a package's folder has none for its
// users; then gives the owner's back, so that the folder can be removed.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path) : path_(path) { QFile::setPermissions(path_, readAndEnter); }
    ~ReadOnlyFolder() { QFile::setPermissions(path_, readAndEnter | QFileDevice::WriteOwner); }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    static constexpr QFileDevice::Permissions readAndEnter = QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                             QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                             QFileDevice::ReadOther | QFileDevice::ExeOther;
    QString path_;
};
