#pragma once

#include <QByteArray>
#include <QString>

#include "pictures/PictureList.h"
#include "ui/ModalWindow.h"

Q_MOC_INCLUDE("pictures/PictureView.h")

class DataSource;
class Dialogs;
class FileDialogs;
class InputLanguage;
class MissingPreviews;
class PictureView;
class QAction;
class QGroupBox;
class QImage;
class QLabel;
class QLineEdit;
class QMenu;
class QTableView;
class QToolButton;
struct SessionValues;
class TDM;

// The pictures of one customer: their dates and descriptions, a preview of the selected one, a search
// over every record, and the commands new, modify, delete, gallery, save as file and full screen.
class TFormImages : public ModalWindow {
    Q_OBJECT
public:
    TFormImages(TDM& dm, SessionValues& session, Dialogs& dialogs, FileDialogs& fileDialogs,
                InputLanguage& inputLanguage);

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
    QToolButton* sSpeedButton1;
    QToolButton* sSpeedButton2;
    QToolButton* sSpeedButton3;
    QToolButton* sSpeedButton4;
    QToolButton* sSpeedButton5;
    QToolButton* compareButton;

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

    // Gives the picture chosen for a move to the customer, and lists what is left.
    void moveTo(qint64 customerId);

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void pictureDecoded(const QImage& picture);
    void fitPreview();
    std::vector<int> selectedRows() const;

    TDM& dm_;
    FileDialogs& fileDialogs_;
    InputLanguage& inputLanguage_;
    PictureList list_;
    MissingPreviews* missingPreviews_;
    qint32 awaitedID_ = 0;  // the record without a preview whose picture the preview box waits for
};
