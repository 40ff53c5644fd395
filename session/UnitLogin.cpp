/*
 * Prepares the run, asks for a password and an archive location, and reports the result through
 * signals. The constructor does the start-up work, builds the controls and fills the location box
 * from the configured servers and the remembered location. Each button press then builds a
 * short-lived Login, whose result decides whether the window hides, stays or asks for the program
 * to end. The window never ends the program itself: it emits exitAsked, and only after closeAtEnd
 * does it accept a close event.
 */
#include "session/UnitLogin.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "database/UnitDM.h"
#include "session/Installation.h"
#include "session/Login.h"
#include "session/SessionValues.h"
#include "session/StartUp.h"
#include "session/SystemSettings.h"
#include "ui/CommandButtons.h"
#include "ui/ErrorHandler.h"
#include "ui/Icons.h"
#include "ui/Look.h"
#include "ui/ProgramCaption.h"

namespace morvalen {

namespace {

// Returns the widget with its own type, so that creating, naming and storing it fit in one
// expression.
template <typename T>
T* named(T* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The administrator's tool, beside the program, reads legacy archives in a child process.
QString toolPath(const QString& programFolder) {
    // The name is appended directly, so programFolder must end in a separator.
    return programFolder + QStringLiteral("morvalen-cli");
}

}  // namespace

TFormLogin::TFormLogin(TDM& dm, SessionValues& session, const SystemSettings& settings,
                       const Installation& installation, const QDate& today, Dialogs& dialogs,
                       FileDialogs& fileDialogs)
    : dm_(dm),
      session_(session),
      settings_(settings),
      installation_(installation),
      dialogs_(dialogs),
      fileDialogs_(fileDialogs),
      legacy_(toolPath(installation.programFolder), *this) {
    // This comes first because it installs the error handler that the catch below reports to, and
    // loads the window font before buildControls asks for one.
    prepareStart(today);
    dressWindow(this, programCaption, QSize(416, 224));
    buildControls();
    LocationList list = offeredServers();
    try {
        offerRememberedLocation(remembered_, list);
    } catch (const std::exception& e) {
        // The list keeps what was offered before the error.
        ErrorHandler::handle(e.what());
    }
    showLocations(list);
    centreOnScreen(this);
    Edit2->setFocus();
}

// Errors go nowhere once the window that bound them is gone.
TFormLogin::~TFormLogin() {
    ErrorHandler::install(nullptr);
}

void TFormLogin::prepareStart(const QDate& today) {
    // With a null target, errors are reported nowhere; dialogs_ must otherwise outlive this
    // window, whose destructor removes the binding.
    ErrorHandler::install(errorsAreShown(installation_.dataFolder) ? &dialogs_ : nullptr);
    prepareSession(session_, installation_, today);
    try {
        prepareDataFolder(installation_, settings_.databasePassword);
    } catch (const std::exception& e) {
        // Start-up goes on; the login then finds no archive and says so.
        ErrorHandler::handle(e.what());
    }
    loadWindowFont(installation_.programFolder);
}

void TFormLogin::buildControls() {
    setObjectName(QStringLiteral("FormLogin"));
    GroupBox1 = named(new QGroupBox(this), "GroupBox1");
    Label2 = named(new QLabel(QStringLiteral("کلمه عبور:"), GroupBox1), "Label2");
    Edit2 = named(new QLineEdit(GroupBox1), "Edit2");
    Edit2->setFixedWidth(297);
    Edit2->setEchoMode(QLineEdit::Password);
    Edit2->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    auto* upper = new QHBoxLayout(GroupBox1);
    upper->addWidget(Label2);
    upper->addWidget(Edit2);
    upper->addStretch();

    GroupBox2 = named(new QGroupBox(this), "GroupBox2");
    Label1 = named(new QLabel(QStringLiteral("مسير ديتابيس:"), GroupBox2), "Label1");
    ComboBox1 = named(new QComboBox(GroupBox2), "ComboBox1");
    ComboBox1->setEditable(true);
    // Pressing Return in the box must not add the typed text as an item, because the login tells
    // choices apart by their index.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setLayoutDirection(Qt::LeftToRight);
    ComboBox1->setFont(windowFont(13));
    sSpeedButton1 = named(new QToolButton(GroupBox2), "sSpeedButton1");
    sSpeedButton1->setIcon(commandIcon(CommandIcon::Browse));
    sSpeedButton1->setToolTip(QStringLiteral("بازگشت"));
    sSpeedButton1->setAutoRaise(true);
    auto* lower = new QHBoxLayout(GroupBox2);
    lower->addWidget(Label1);
    lower->addWidget(ComboBox1, 1);
    lower->addWidget(sSpeedButton1);

    BitBtn1 = commandButton(this, "BitBtn1", CommandIcon::Enter, QStringLiteral("ورود"));
    BitBtn2 = commandButton(this, "BitBtn2", CommandIcon::Exit, QStringLiteral("خروج"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);
    layout->addLayout(centredRow({BitBtn1, BitBtn2}));

    setTabOrder(Edit2, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, ComboBox1);
    setTabOrder(ComboBox1, sSpeedButton1);

    connectClicks(this, {{BitBtn1, &TFormLogin::BitBtn1Click},
                         {BitBtn2, &TFormLogin::BitBtn2Click},
                         {sSpeedButton1, &TFormLogin::sSpeedButton1Click}});
    connect(Edit2, &QLineEdit::returnPressed, this, [this] { guarded([this] { BitBtn1Click(); }); });
    // textEdited fires for the user's typing only, so the setEditText call in
    // deselectEditedLocation does not trigger the slot again.
    connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this, &TFormLogin::deselectEditedLocation);
}

void TFormLogin::showLocations(const LocationList& list) {
    ComboBox1->clear();
    ComboBox1->addItems(list.items);
    // The selection is set last, since Qt selects the first item by itself when an empty box is
    // filled.
    ComboBox1->setCurrentIndex(list.selectedIndex);
}

LocationList TFormLogin::offeredServers() const {
    LocationList list;
    QStringList names;
    for (const NamedServer& server : settings_.servers)
        names << server.name;
    list.setServers(names);
    return list;
}

LocationList TFormLogin::locations() const {
    // Starts from offeredServers so that the list knows the server names; only its items and
    // selection are then replaced by what the box shows now.
    LocationList list = offeredServers();
    list.items.clear();
    for (int i = 0; i < ComboBox1->count(); ++i)
        list.items << ComboBox1->itemText(i);
    list.selectedIndex = ComboBox1->currentIndex();
    return list;
}

LocationChoice TFormLogin::locationChoice() const {
    return {ComboBox1->currentIndex(), ComboBox1->currentText()};
}

// Typing over an item's text leaves no item selected, so the typed text is what the login opens.
void TFormLogin::deselectEditedLocation(const QString& typed) {
    // Without this step an edited item 0 would keep index 0, and TDM would open the archive in
    // Path_DB instead of the typed file. Nothing needs doing when no item is selected or the text
    // still equals the item's.
    const int index = ComboBox1->currentIndex();
    if (index < 0 || ComboBox1->itemText(index) == typed)
        return;
    // Deselecting empties the edit line and setEditText moves the cursor to the end, so the text
    // and the cursor position are both put back; otherwise typing in the middle of a path would
    // jump.
    const int cursor = ComboBox1->lineEdit()->cursorPosition();
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(typed);
    ComboBox1->lineEdit()->setCursorPosition(cursor);
}

// Builds a new Login for each action; what must last between actions, such as remembered_ and
// legacy_, lives in the window and is passed in.
Login TFormLogin::login() {
    return Login(dm_, remembered_, dialogs_, settings_.scrambleOffset(), legacy_, settings_.servers);
}

void TFormLogin::showWhile(const std::function<void(ProgressDisplay&)>& work) {
    // legacy_ receives this window as its ProgressWindow, and the work is passed on from here.
    // setConversionWindow must have been called before a login can start a conversion, because the
    // pointer is null until then.
    conversionWindow_->showWhile(work);
}

void TFormLogin::BitBtn1Click() {
    switch (login().logIn(locationChoice(), Edit2->text(), session_.Path_DB)) {
        case Login::Result::LoggedIn:
            // The signal goes out before the window hides, so directly connected receivers run
            // while it is still visible.
            emit loggedIn(Edit2->text());
            hide();
            break;
        case Login::Result::WrongPassword:
            Edit2->clear();
            Edit2->setFocus();
            break;
        case Login::Result::StaysOnLogin:
            break;
        case Login::Result::ProgramEnds:
            emit exitAsked();
            break;
    }
}

void TFormLogin::BitBtn2Click() {
    if (login().confirmExit())
        emit exitAsked();
}

void TFormLogin::sSpeedButton1Click() {
    LocationList list = locations();
    // Browsing works on a copy of the box's contents, which is shown only when browse returns
    // true.
    if (login().browse(fileDialogs_, list, session_.Path_DB))
        showLocations(list);
}

bool TFormLogin::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        emit activated();
    return QWidget::event(event);
}

void TFormLogin::closeAtEnd() {
    // Set before hiding, so that a close event arriving from here on is accepted.
    ended_ = true;
    hide();
}

// The login window has no close box: it closes only when the program ends.
void TFormLogin::closeEvent(QCloseEvent* event) {
    if (ended_)
        event->accept();
    else
        event->ignore();
}

}  // namespace morvalen
