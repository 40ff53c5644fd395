#pragma once

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QTimer>
#include <optional>

#include "pictures/PictureBatch.h"
#include "pictures/PictureStore.h"
#include "ui/ModalWindow.h"

class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QToolButton;

namespace morvalen {

Q_MOC_INCLUDE("pictures/PictureView.h")

class Dialogs;
class FileDialogs;
class InputLanguage;
class PictureView;
struct SessionValues;
class TDM;

// The picture editor: a new picture for the customer whose pictures are listed (`Flag2` = 1), or a new
// picture and description for the listed record `ID_info` (`Flag2` = 2). The picture list prepares it
// (mode, `Clk`, description, picture and its visibility) and opens it.
class TFormAddPicture : public ModalWindow {
    Q_OBJECT
public:
    TFormAddPicture(TDM& dm, SessionValues& session, Dialogs& dialogs, FileDialogs& fileDialogs,
                    InputLanguage& inputLanguage);

    QLabel* Label1;
    QLineEdit* Edit1;
    QToolButton* sSpeedButton2;
    QToolButton* sSpeedButton7;
    QToolButton* sSpeedButton4;
    QToolButton* sSpeedButton1;
    PictureView* ImageEnDBVect1;
    QMenu* PopupMenu1;
    QProgressBar* storeBar;  // busy while a load or a store takes longer than a moment
    int Clk = 0;

    // Whether a file is loading or a store runs: meanwhile the commands are inert.
    bool working() const { return working_; }

    // Prepared by the picture list: empty for a new picture, or with a record's description and stored
    // blob for a change to it.
    void prepareNew();
    void prepareModify(const QString& description, const QByteArray& blob);

    void sSpeedButton2Click();
    void sSpeedButton7Click();
    void sSpeedButton4Click();
    void sSpeedButton1Click();
    void saveAsFileClick();
    void fullScreenClick();

signals:
    void fullScreenWanted(const PictureView& source);
    // Several files chosen at once: filed together, and the editor closes once they are.
    void batchWanted(const BatchRequest& request);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void buildPopupMenu();
    void load(const QString& path);
    void fileSeveral(const QStringList& paths);
    void showLoaded(const std::optional<LoadedPicture>& loaded);
    template <typename Result, typename Then>
    void whileWorking(QFuture<Result> work, Then then);
    void setWorking(bool working);

    TDM& dm_;
    SessionValues& session_;
    Dialogs& dialogs_;
    FileDialogs& fileDialogs_;
    InputLanguage& inputLanguage_;
    // The file last chosen in the open dialog: where the dialog starts and what the size question
    // measures, for the rest of the run.
    QString chosenPath_;
    // The blob of the picture shown: the record's as stored, until a loaded file replaces it.
    QByteArray blob_;
    bool working_ = false;
    QTimer showBar_;
};

}  // namespace morvalen
