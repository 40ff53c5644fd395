#pragma once

#include <QImage>
#include <QString>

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
    bool add(const QString& description, const QImage& picture);
    bool modify(const QString& description, const QImage& picture);
    void listNewRecord();

    TDM& dm_;
    const SessionValues& session_;
    Dialogs& dialogs_;
};
