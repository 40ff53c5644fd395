#pragma once

#include <QByteArray>
#include <QPageSize>
#include <QString>

#include "pictures/PictureBatch.h"
#include "pictures/PictureList.h"
#include "ui/ModalWindow.h"
#include "ui/PrintOutput.h"

class QAction;
class QGroupBox;
class QImage;
class QLabel;
class QLineEdit;
class QMenu;
class QTableView;
class QToolButton;
class QDragEnterEvent;
class QDropEvent;

namespace morvalen {

Q_MOC_INCLUDE("pictures/PictureView.h")

class DataSource;
class Dialogs;
class FileDialogs;
class InputLanguage;
class MissingPreviews;
class PrintDialogs;
class PictureView;
struct SessionValues;
class TDM;

// The pictures of one customer: their dates and descriptions, a preview of the selected one, a search
// over every record, and the commands new, modify, delete, gallery, save as file, full screen, print and
// PDF. Files and folders dropped on it are filed for the customer.
class TFormImages : public ModalWindow {
    Q_OBJECT
public:
    TFormImages(TDM& dm, SessionValues& session, Dialogs& dialogs, FileDialogs& fileDialogs,
                InputLanguage& inputLanguage, PrintDialogs& printDialogs, QPageSize::PageSizeId pageSize);

    QLabel* Label1;
    QLineEdit* Edit1;
    QTableView* DBGrid1;
    DataSource* DataSource1;
    QGroupBox* GroupBox2;
    PictureView* ImageEnDBVect1;
    QMenu* PopupMenu1;
    QAction* N1;  // save as file
    QAction* N2;  // full screen
    QAction* moveAction;
    QAction* compareAction;
    QAction* printPictureAction;
    QAction* pdfPictureAction;
    QAction* printSheetAction;
    QAction* pdfSheetAction;
    QToolButton* sSpeedButton1;
    QToolButton* sSpeedButton2;
    QToolButton* sSpeedButton3;
    QToolButton* sSpeedButton4;
    QToolButton* sSpeedButton5;
    QToolButton* compareButton;
    QToolButton* printButton;  // the contact sheet

    void View();
    void LoadImage();

    void Edit1KeyUp();
    void DBGrid1CellClick();
    void DBGrid1HomeOrEnd(QKeyEvent* event);
    void DBGrid1KeyUp(QKeyEvent* event);
    void sSpeedButton1Click();
    void sSpeedButton2Click();
    void sSpeedButton3Click();
    void sSpeedButton4Click();
    void sSpeedButton5Click();
    void N1Click();
    void N2Click();
    void moveClick();
    void compareClick();
    void printPictureClick();
    void pdfPictureClick();
    void printSheetClick();
    void pdfSheetClick();

    // Gives the picture chosen for a move to the customer, and lists what is left.
    void moveTo(qint64 customerId);
    // Files every picture of the files and folders for the listed customer, and lists them.
    void fileDropped(const QStringList& filesAndFolders);

signals:
    // The picture editor, empty for a new picture of the listed customer.
    void newPictureWanted();
    // The picture editor, with the selected record's description and stored picture.
    void pictureChangeWanted(const QString& description, const QByteArray& blob);
    void galleryWanted();
    void fullScreenWanted(const PictureView& source);
    // A customer to move the selected picture to, other than its own.
    void moveWanted(qint64 ownerId);
    // The two selected pictures side by side.
    void compareWanted(const ComparedPair& pair);
    // Files and folders dropped on the window, to be filed together for the listed customer.
    void batchWanted(const BatchRequest& request);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildControls();
    void buildPopupMenu();
    void pictureDecoded(const QImage& picture);
    void fitPreview();
    std::vector<int> selectedRows() const;
    DrawPages currentPicturePages();
    DrawPages listedSheetPages();

    TDM& dm_;
    SessionValues& session_;
    Dialogs& dialogs_;
    FileDialogs& fileDialogs_;
    PrintDialogs& printDialogs_;
    QPageSize::PageSizeId pageSize_;
    InputLanguage& inputLanguage_;
    PictureList list_;
    MissingPreviews* missingPreviews_;
    qint32 awaitedID_ = 0;  // the record without a preview whose picture the preview box waits for
};

}  // namespace morvalen
