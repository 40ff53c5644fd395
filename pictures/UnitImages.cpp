/*
 * Builds the window over one customer's picture list and turns keys, clicks, menu commands and
 * drops into calls on list_ or into signals for the windows that do the larger jobs. LoadImage is
 * the meeting point: commands that change the current record call it afterwards so that the
 * preview box follows. A record with a stored preview is shown and fitted at once; one without
 * goes through awaitedID_ and comes back in pictureDecoded. Printing first gathers what it needs
 * into a DrawPages, then hands that to the print or PDF dialog. Handlers that reload after an emit
 * count on the receiver having finished by the time the emit returns.
 */
#include "pictures/UnitImages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "database/UnitDM.h"
#include "pictures/ListedBatch.h"
#include "pictures/MissingPreviews.h"
#include "pictures/PictureView.h"
#include "pictures/SaveAsFile.h"
#include "print/ListedPrints.h"
#include "session/InputLanguage.h"
#include "ui/CommandButtons.h"
#include "ui/DataSource.h"
#include "ui/EnterKey.h"
#include "ui/ErrorHandler.h"
#include "ui/FieldEntry.h"
#include "ui/Icons.h"
#include "ui/Look.h"
#include "ui/PictureButton.h"

namespace morvalen {

namespace {

// The keys whose release in the grid refreshes the preview; Left and Right are not among them.
bool isNavigationKey(int key) {
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_End:
        case Qt::Key_Home:
        case Qt::Key_Up:
        case Qt::Key_Down:
            return true;
        default:
            return false;
    }
}

// The local files and folders that a drag carries; a drag of anything else carries none.
QStringList localPaths(const QMimeData* dragged) {
    // A mixed drag keeps its local entries and drops the rest, such as web links. A folder stays
    // one path here; its contents are not listed.
    QStringList paths;
    for (const QUrl& url : dragged->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    return paths;
}

// The type is tested before the cast, because an event filter sees events of every kind and only
// key events may be read as QKeyEvent.
bool isHomeOrEndPress(const QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Home || key == Qt::Key_End;
}

}  // namespace

// The services are kept as references, so they must outlive the window. The controls are built in
// the body, when dm_ and list_ are ready for them.
TFormImages::TFormImages(TDM& dm, SessionValues& session, Dialogs& dialogs, FileDialogs& fileDialogs,
                         InputLanguage& inputLanguage, PrintDialogs& printDialogs,
                         QPageSize::PageSizeId pageSize)
    : dm_(dm),
      session_(session),
      dialogs_(dialogs),
      fileDialogs_(fileDialogs),
      printDialogs_(printDialogs),
      pageSize_(pageSize),
      inputLanguage_(inputLanguage),
      list_(dm, session, dialogs),
      missingPreviews_(new MissingPreviews(dm, this)) {
    setObjectName(QStringLiteral("FormImages"));
    dressWindow(this, QStringLiteral("مديريت عکس"), QSize(1000, 620));
    buildControls();
    setAcceptDrops(true);
    centreOnScreen(this);
}

// The control pointers start uninitialised, so each must be created before a layout, an event
// filter or a connection takes it. That is why the filters and click connections come last.
void TFormImages::buildControls() {
    Label1 = new QLabel(QStringLiteral("جستجو:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    sSpeedButton2 = pictureButton(this, "sSpeedButton2", commandIcon(CommandIcon::NewPicture),
                                  QStringLiteral("عکس جديد"));
    sSpeedButton3 = pictureButton(this, "sSpeedButton3", commandIcon(CommandIcon::EditPicture),
                                  QStringLiteral("اصلاح عکس"));
    sSpeedButton4 =
        pictureButton(this, "sSpeedButton4", commandIcon(CommandIcon::Delete), QStringLiteral("حذف عکس"));
    sSpeedButton5 =
        pictureButton(this, "sSpeedButton5", commandIcon(CommandIcon::Slideshow), QStringLiteral("گالري"));
    sSpeedButton1 =
        pictureButton(this, "sSpeedButton1", commandIcon(CommandIcon::Back), QStringLiteral("بازگشت"));
    compareButton = pictureButton(this, "compareButton", commandIcon(CommandIcon::Compare),
                                  QStringLiteral("مقايسه دو عکس"));
    printButton = pictureButton(this, "printButton", commandIcon(CommandIcon::Print),
                                QStringLiteral("چاپ فهرست عکسها"));
    QHBoxLayout* searchRow = commandRow(Label1, Edit1,
                                        {sSpeedButton2, sSpeedButton3, sSpeedButton4, sSpeedButton5,
                                         compareButton, printButton, sSpeedButton1});

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DataSource1 = new DataSource(dm_.Query_imageinfo,
                                 {{QStringLiteral("DDate"), QStringLiteral("تاريخ"), 100},
                                  {QStringLiteral("Description"), QStringLiteral("توضيحات"), 400}},
                                 this);
    DataSource1->bind(DBGrid1);
    // Two pictures are chosen for a comparison with Ctrl and a click, or Shift and the arrows.
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);

    GroupBox2 = new QGroupBox(this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    ImageEnDBVect1 = new PictureView(GroupBox2);
    ImageEnDBVect1->setObjectName(QStringLiteral("ImageEnDBVect1"));
    ImageEnDBVect1->setJpegQuality(100);
    ImageEnDBVect1->setHoverToolbar(true);
    buildPopupMenu();
    ImageEnDBVect1->setPopupMenu(PopupMenu1);
    // The list offers the same menu, on the rows it has selected.
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in its viewport's coordinates. Mapping it from the table
    // itself would open the menu too high, by the height of the column header.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (!list_.IsEmpty())
            PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at));
    });
    // The other half of LoadImage's path for a record without a preview: the picture arrives here
    // once it is decoded.
    connect(ImageEnDBVect1, &PictureView::decodedWithoutPreview, this,
            [this](const QImage& picture) { guarded([&] { pictureDecoded(picture); }); });
    auto* preview = new QVBoxLayout(GroupBox2);
    preview->addWidget(ImageEnDBVect1);

    auto* body = new QHBoxLayout;
    // The stretches share the width 11 to 9: of 1000 pixels the list gets about 550 and the
    // preview about 450, before margins and spacing.
    body->addWidget(DBGrid1, 11);
    body->addWidget(GroupBox2, 9);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addLayout(body, 1);

    Edit1->installEventFilter(this);
    whenEntered(Edit1, [this] { inputLanguage_.activatePersian(); });
    DBGrid1->installEventFilter(this);
    // This covers the mouse only. Moves by keyboard refresh the preview through the key releases
    // that eventFilter catches.
    connect(DBGrid1, &QTableView::clicked, this, [this] { guarded([this] { DBGrid1CellClick(); }); });
    connectClicks(this, {{sSpeedButton1, &TFormImages::sSpeedButton1Click},
                         {sSpeedButton2, &TFormImages::sSpeedButton2Click},
                         {sSpeedButton3, &TFormImages::sSpeedButton3Click},
                         {sSpeedButton4, &TFormImages::sSpeedButton4Click},
                         {sSpeedButton5, &TFormImages::sSpeedButton5Click},
                         {compareButton, &TFormImages::compareClick},
                         {printButton, &TFormImages::printSheetClick}});
    setBackButton(sSpeedButton1);
}

// The preview's menu, which the list offers too.
void TFormImages::buildPopupMenu() {
    PopupMenu1 = new QMenu(this);
    N1 = PopupMenu1->addAction(QStringLiteral("ذخيره بصورت فايل"));
    PopupMenu1->addSeparator();
    N2 = PopupMenu1->addAction(QStringLiteral("نمايش تصوير بصورت تمام صفحه"));
    PopupMenu1->addSeparator();
    moveAction = PopupMenu1->addAction(QStringLiteral("انتقال به مشتري ديگر"));
    compareAction = PopupMenu1->addAction(QStringLiteral("مقايسه دو عکس"));
    PopupMenu1->addSeparator();
    printPictureAction = PopupMenu1->addAction(QStringLiteral("چاپ عکس"));
    pdfPictureAction = PopupMenu1->addAction(QStringLiteral("ذخيره عکس بصورت PDF"));
    printSheetAction = PopupMenu1->addAction(QStringLiteral("چاپ فهرست عکسها"));
    pdfSheetAction = PopupMenu1->addAction(QStringLiteral("ذخيره فهرست عکسها بصورت PDF"));
    // Each slot keeps its own copy of the member pointer, because the loop variable is gone by the
    // time an action is triggered.
    for (const auto& [action, handler] :
         {std::pair(N1, &TFormImages::N1Click), std::pair(N2, &TFormImages::N2Click),
          std::pair(moveAction, &TFormImages::moveClick),
          std::pair(compareAction, &TFormImages::compareClick),
          std::pair(printPictureAction, &TFormImages::printPictureClick),
          std::pair(pdfPictureAction, &TFormImages::pdfPictureClick),
          std::pair(printSheetAction, &TFormImages::printSheetClick),
          std::pair(pdfSheetAction, &TFormImages::pdfSheetClick)})
        connect(action, &QAction::triggered, this,
                [this, method = handler] { guarded([&] { (this->*method)(); }); });
}

// Every opening lists the customer that the main window chose.
void TFormImages::showEvent(QShowEvent* event) {
    ModalWindow::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Skipping them keeps the operator's search and current row.
    if (!event->spontaneous())
        guarded([this] { View(); });
}

void TFormImages::dragEnterEvent(QDragEnterEvent* event) {
    // Qt delivers a drop only after the drag was accepted here. One local file or folder among
    // other things is enough.
    if (!localPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TFormImages::dropEvent(QDropEvent* event) {
    const QStringList paths = localPaths(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    guarded([this, &paths] { fileDropped(paths); });
}

// Watches the search box and the list. Apart from Home and End presses in the list, events are
// passed on after the work here, so typing and arrow keys keep their usual effect.
bool TFormImages::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1 && event->type() == QEvent::KeyRelease)
        guarded([this] { Edit1KeyUp(); });
    // Focus moves while the key is still down, so its release reaches the list instead. There
    // Return and Enter count as navigation keys, and the preview catches up with the search.
    if (watched == Edit1 && isEnterPress(event))
        DBGrid1->setFocus();
    if (watched == DBGrid1 && isHomeOrEndPress(event)) {
        guarded([this, event] { DBGrid1HomeOrEnd(static_cast<QKeyEvent*>(event)); });
        // The press is swallowed so that the table does not also act on it. The release still
        // arrives below and loads the picture of the new row.
        return true;
    }
    if (watched == DBGrid1 && event->type() == QEvent::KeyRelease)
        guarded([this, event] { DBGrid1KeyUp(static_cast<QKeyEvent*>(event)); });
    return ModalWindow::eventFilter(watched, event);
}

void TFormImages::View() {
    list_.View();
    LoadImage();
}

// The stored preview shows at once; a record without one shows when its blob is decoded.
void TFormImages::LoadImage() {
    // No value means there is no record to show. The box is then hidden as well as cleared, and
    // currentPicturePages reads that hidden state as nothing to print.
    const std::optional<ListedPicture> listed = list_.LoadImage();
    if (!listed) {
        ImageEnDBVect1->Clear();
        ImageEnDBVect1->hide();
        return;
    }
    ImageEnDBVect1->show();
    if (listed->preview) {
        ImageEnDBVect1->showPreview(*listed->preview, listed->pictureSize, listed->full);
        // Fitting can follow at once because the preview came with the call. On the other path it
        // waits for pictureDecoded.
        fitPreview();
        return;
    }
    // Set before the request, so that pictureDecoded finds the right record however soon the
    // picture arrives.
    awaitedID_ = listed->ID;
    ImageEnDBVect1->showWhenDecoded(listed->full);
}

// The picture of a record that had no preview arrives: fitted, and its preview made and stored.
void TFormImages::pictureDecoded(const QImage& picture) {
    fitPreview();
    missingPreviews_->fill(awaitedID_, picture);
}

// Fitted to its height, as fitting the width and then the height leaves it: each fit sets the zoom alone.
// Passing through the width's zoom would reset the scroll bar and set it back, repainting it and the box
// beneath it on every step through photos of one shape.
void TFormImages::fitPreview() {
    ImageEnDBVect1->FitToHeight();
}

void TFormImages::Edit1KeyUp() {
    // Only the list follows the typing; the preview box is not reloaded on each letter.
    list_.Search(Edit1->text());
}

void TFormImages::DBGrid1CellClick() {
    LoadImage();
}

// Home and End go to the first and the last picture; a table view would only move between columns.
void TFormImages::DBGrid1HomeOrEnd(QKeyEvent* event) {
    // Rows count from 0, so End in a list of 40 goes to row 39. The current column is kept; when
    // there is no current cell its column is -1, which becomes 0.
    const int row = event->key() == Qt::Key_Home ? 0 : DBGrid1->model()->rowCount() - 1;
    DBGrid1->setCurrentIndex(DBGrid1->model()->index(row, std::max(DBGrid1->currentIndex().column(), 0)));
}

// Held down, the keys repeat, and the preview follows each step.
void TFormImages::DBGrid1KeyUp(QKeyEvent* event) {
    if (isNavigationKey(event->key()))
        LoadImage();
}

void TFormImages::sSpeedButton1Click() {
    closeWindow();
}

void TFormImages::sSpeedButton2Click() {
    // The order matters: the list is prepared before the editor is asked for, and the preview is
    // reloaded after the emit returns, when the record may have changed.
    list_.prepareNew();
    emit newPictureWanted();
    LoadImage();
}

void TFormImages::sSpeedButton3Click() {
    // Without a value nothing is emitted and the list stays as it is. Otherwise the editor gets
    // the description and blob, and afterModify must wait until the emit has returned.
    const std::optional<PictureList::Modification> modification = list_.prepareModify();
    if (!modification)
        return;
    emit pictureChangeWanted(modification->description, modification->blob);
    list_.afterModify();
    LoadImage();
}

void TFormImages::sSpeedButton4Click() {
    // The preview is reloaded only when Delete reports true; otherwise the same picture stays on
    // screen.
    if (list_.Delete())
        LoadImage();
}

void TFormImages::sSpeedButton5Click() {
    // The gallery's open() expects a list with rows, so an empty list stops here.
    if (!list_.IsEmpty())
        emit galleryWanted();
}

void TFormImages::N1Click() {
    saveAsFile(*ImageEnDBVect1, fileDialogs_);
}

void TFormImages::N2Click() {
    // No check for an empty list is made: TFormFullScreen::showPicture opens nothing for a source
    // that shows nothing.
    emit fullScreenWanted(*ImageEnDBVect1);
}

// First half of a move: prepareMove settles the picture and yields its present owner, which goes
// out with the signal. The second half is moveTo, called with the customer chosen.
void TFormImages::moveClick() {
    if (const std::optional<qint64> owner = list_.prepareMove())
        emit moveWanted(*owner);
}

void TFormImages::moveTo(qint64 customerId) {
    list_.Move(customerId);
    LoadImage();
}

void TFormImages::compareClick() {
    if (list_.IsEmpty())
        return;
    // comparedPair judges whether the selected rows make a pair; when they do not, nothing is
    // emitted.
    if (const std::optional<ComparedPair> pair = list_.comparedPair(selectedRows()))
        emit compareWanted(*pair);
}

void TFormImages::fileDropped(const QStringList& filesAndFolders) {
    // The request is built from the session's listed customer and handled during the emit. Only
    // then is the list read again, so that it includes what was filed.
    emit batchWanted(batchForListedCustomer(session_, QString(), filesAndFolders));
    listAfterBatch(dm_, session_);
    LoadImage();
}

void TFormImages::printPictureClick() {
    // An empty DrawPages tests as false, so no dialog opens when there is no picture to print.
    if (const DrawPages pages = currentPicturePages())
        printPages(printDialogs_, {this, printPictureAction->text(), pageSize_}, pages);
}

void TFormImages::pdfPictureClick() {
    if (const DrawPages pages = currentPicturePages())
        savePagesAsPdf(fileDialogs_, dialogs_, {this, pdfPictureAction->text(), pageSize_}, windowTitle(),
                       pages);
}

void TFormImages::printSheetClick() {
    if (!list_.IsEmpty())
        printPages(printDialogs_, {this, printSheetAction->text(), pageSize_}, listedSheetPages());
}

void TFormImages::pdfSheetClick() {
    if (!list_.IsEmpty())
        savePagesAsPdf(fileDialogs_, dialogs_, {this, pdfSheetAction->text(), pageSize_}, windowTitle(),
                       listedSheetPages());
}

// The current record's full picture under its caption. The preview box is loaded with it first: after a
// search it may still show a record that is no longer listed. Nothing when the record cannot be read.
DrawPages TFormImages::currentPicturePages() {
    if (list_.IsEmpty())
        return {};
    LoadImage();
    // isHidden is true only after an explicit hide, which LoadImage does when it has no record.
    // isVisible would also be false whenever the window itself is not on screen.
    if (ImageEnDBVect1->isHidden())
        return {};
    // LoadImage may have put only the small preview in the box so far; the wait comes before
    // picture() is taken, so that the print gets the full one.
    waitForFullPicture(*ImageEnDBVect1);
    // Picture, caption and font are captured by value, so the pages no longer depend on the
    // preview box or the current row. Copying a QImage shares its pixels and costs little.
    return [picture = ImageEnDBVect1->picture(), caption = listedCaption(dm_), font = windowFont()](
               QPagedPaintDevice& device) { return printPicture(device, picture, caption, font); };
}

// Read when the command is given: the dialog that follows changes nothing in the list.
DrawPages TFormImages::listedSheetPages() {
    // printContactSheet returns its page count, and 0 when painting could not start, so the
    // comparison turns that into success or failure.
    return [sheet = listedSheet(dm_, session_), font = windowFont()](QPagedPaintDevice& device) {
        return printContactSheet(device, sheet.header, sheet.pictures, font) > 0;
    };
}

std::vector<int> TFormImages::selectedRows() const {
    std::vector<int> rows;
    // Qt counts a row here only when all its columns are selected, and gives the rows in no
    // promised order.
    for (const QModelIndex& selected : DBGrid1->selectionModel()->selectedRows())
        rows.push_back(selected.row());
    return rows;
}

}  // namespace morvalen
