#pragma once

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QString>
#include <optional>

class QObject;

namespace morvalen {

class Dialogs;
class TDM;
struct SessionValues;

// What the picture editor holds when the operator presses store.
struct EditorContents {
    QString description;  // as typed
    int Clk = 0;          // pictures placed since the editor was prepared or cleared
    bool pictureShown = false;
    QImage picture;
    QString chosenPath;  // the file last chosen in the open dialog during this run, if any
    // The blob that holds the picture shown: the loaded file's, or the record's as stored while no file
    // has replaced it.
    QByteArray blob;
};

// What a store files, taken from the session when the operator presses store.
struct PictureFiling {
    qint32 Flag2 = 0;  // 1 new record, 2 the record ID_info
    qint32 ID_Customer = 0;
    qint32 ID_info = 0;
    qint32 infoCustomerId = 0;  // whose record ID_info is
    QString DDate;
    QString Sal;
    QString description;  // trimmed
};

// The picture editor's store: the size question, the checks, then a new record with its picture
// (`Flag2` = 1) or a new description, date and picture for the record `ID_info` (`Flag2` = 2).
class PictureEditor {
public:
    PictureEditor(TDM& dm, const SessionValues& session, Dialogs& dialogs);

    // What the window does next.
    enum class Next { Close, FocusDescription, StayOpen };

    // Asks and checks at once, on the calling thread. When all passes, the blob and the preview are made
    // and filed on worker threads while that thread goes on; the outcome comes back on it through
    // `context` (an object of that thread). The future is ready at once when a question or a check ends
    // the store.
    QFuture<Next> Store(const EditorContents& contents, QObject& context);

    // What a filing came to: the record's ID when filed, and whether the record being changed was gone.
    struct Filed {
        std::optional<qint32> ID;
        bool recordGone = false;
    };

private:
    bool sizeAccepted(const QString& path);
    Next afterFiling(const Filed& filed);
    void listNewRecord(qint32 ID);

    TDM& dm_;
    const SessionValues& session_;
    Dialogs& dialogs_;
};

}  // namespace morvalen
