#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class Dialogs;
struct StoredPreview;
class TDM;
struct SessionValues;

// What the picture editor holds when the operator presses store.
struct EditorContents {
    QString description;  // as typed
    int Clk = 0;          // pictures placed since the editor was prepared or cleared
    bool pictureShown = false;
    QImage picture;
    QString chosenPath;  // the file last chosen in the open dialog during this run, if any
    // The blob of the record being changed, as stored, while no file has replaced the picture it holds.
    QByteArray storedBlob;
};

// The picture editor's store: the size question, the checks, then a new record with its picture
// (`Flag2` = 1) or a new description, date and picture for the record `ID_info` (`Flag2` = 2).
class PictureEditor {
public:
    PictureEditor(TDM& dm, const SessionValues& session, Dialogs& dialogs);

    // What the window does next.
    enum class Next { Close, FocusDescription, StayOpen };

    Next Store(const EditorContents& contents);

private:
    bool sizeAccepted(const QString& path);
    bool file(const QString& description, const QByteArray& blob, const StoredPreview& preview);
    void listNewRecord();

    TDM& dm_;
    const SessionValues& session_;
    Dialogs& dialogs_;
};
