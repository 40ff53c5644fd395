/*
 * Builds the About window and connects its two clickable labels: one runs the online update, the
 * other only emits a signal for the owner to act on. The updater knows nothing of this class; it
 * works back on the window through callbacks that change the title, wait, start the script or the
 * installer, and finally close the window and ask for the program's end. Both clicks and the check
 * at start run inside guarded.
 */
#include "update/UnitAB.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "session/Installation.h"
#include "session/SessionValues.h"
#include "session/SystemSettings.h"
#include "ui/ClickableLabel.h"
#include "ui/ErrorHandler.h"
#include "ui/Look.h"
#include "ui/MakerLogo.h"
#include "ui/TransientBarProgress.h"
#include "update/OnlineUpdate.h"
#include "update/PaintedWait.h"
#include "update/UpdateTexts.h"

namespace morvalen {

namespace {

constexpr int logoSide = 150;

// Returns the widget with its own type, so that a control can be made, named and assigned in one
// expression.
template <typename T>
T* named(T* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Right-aligned on the screen, whatever the layout direction.
QLabel* alignedRight(QLabel* label) {
    // Without AlignAbsolute, Qt would turn AlignRight into the left side in a right-to-left
    // layout.
    label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    return label;
}

}  // namespace

// The session, settings, installation and dialogs are kept as references, so they must outlive the
// window; the two functions are moved into members.
TFormAB::TFormAB(const SessionValues& session, const SystemSettings& settings,
                 const Installation& installation, Dialogs& dialogs,
                 std::function<bool(const QString& scriptPath)> startScript,
                 std::function<bool(const QString& packagePath)> installPackage)
    : session_(session),
      settings_(settings),
      installation_(installation),
      dialogs_(dialogs),
      startScript_(std::move(startScript)),
      installPackage_(std::move(installPackage)) {
    dressWindow(this, UpdateTexts::aboutTitle, QSize(762, 339), TitleButtons::CloseOnly);
    // This must come first: prepareUpdate takes downloadBar and FormCreate writes to Label1, and
    // both pointers are unset until the controls are built.
    buildControls();
    prepareUpdate();
    FormCreate();
    centreOnScreen(this);
    // The window is made at start; once the program runs, a failed copy of the last update is told.
    QTimer::singleShot(0, this, [this] { guarded([this] { update_->reportUnfinishedUpdate(); }); });
}

// Defined here because the header only declares OnlineUpdate and TransientBarProgress, and
// unique_ptr needs the complete types to delete them.
TFormAB::~TFormAB() = default;

void TFormAB::FormCreate() {
    Label1->setText(QStringLiteral("نسخه:") + session_.ver);
}

void TFormAB::prepareUpdate() {
    // The updater is given a reference to this object, so it is made first; as the member declared
    // earlier, it is also destroyed after update_.
    downloadProgress_ = std::make_unique<TransientBarProgress>(downloadBar);
    update_ = std::make_unique<OnlineUpdate>(
        settings_.update, installation_.dataFolder,
        installation_.isPackage() ? ReleaseForm::DebianPackage : ReleaseForm::Folder, session_.ver, dialogs_,
        *downloadProgress_,
        UpdateSeams{
            [this](const QString& title) { setWindowTitle(title); },
            waitKeepingWindowsPainted,
            startScript_,
            installPackage_,
            [this] {
                closeWindow();
                emit exitAsked();
            },
        });
}

void TFormAB::buildControls() {
    setObjectName(QStringLiteral("FormAB"));
    GroupBox1 = named(new QGroupBox(this), "GroupBox1");

    Label2 = named(new QLabel(UpdateTexts::aboutTitle, GroupBox1), "Label2");
    Label2->setFont(windowFont(32));
    Label2->setAlignment(Qt::AlignCenter);

    Label1 = named(alignedRight(new QLabel(GroupBox1)), "Label1");
    Label7 = named(new ClickableLabel(GroupBox1), "Label7");
    alignedRight(Label7)->setText(QStringLiteral("آپدیت نرم افزار مورالن"));
    QPalette link = Label7->palette();
    link.setColor(QPalette::WindowText, Qt::blue);
    Label7->setPalette(link);
    Label3 = named(alignedRight(new QLabel(settings_.creditLine, GroupBox1)), "Label3");
    Label4 = named(alignedRight(new QLabel(settings_.supportLine, GroupBox1)), "Label4");

    Image1 = named(new ClickableLabel(GroupBox1), "Image1");
    Image1->setPixmap(makerLogo(logoSide));
    Image1->setAlignment(Qt::AlignCenter);

    downloadBar = named(new QProgressBar(GroupBox1), "downloadBar");
    QSizePolicy keepsItsPlace = downloadBar->sizePolicy();
    // The hidden bar still takes up its row, so the other controls do not move when a download
    // shows it.
    keepsItsPlace.setRetainSizeWhenHidden(true);
    downloadBar->setSizePolicy(keepsItsPlace);
    downloadBar->hide();

    auto* lines = new QVBoxLayout;
    // The cast gives the braced list a single element type; a mix of QLabel* and ClickableLabel*
    // would not compile.
    for (QLabel* line : {Label1, static_cast<QLabel*>(Label7), Label3, Label4})
        lines->addWidget(line);
    auto* grid = new QGridLayout(GroupBox1);
    grid->addWidget(Label2, 0, 0, 1, 2);
    grid->addLayout(lines, 1, 0);
    grid->addWidget(Image1, 1, 1);
    grid->addWidget(downloadBar, 2, 0, 1, 2);
    grid->setColumnStretch(0, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);

    connect(Label7, &ClickableLabel::clicked, this, [this] { guarded([this] { Label7Click(); }); });
    connect(Image1, &ClickableLabel::clicked, this, [this] { guarded([this] { Image1Click(); }); });
}

void TFormAB::Label7Click() {
    chk_update();
}

void TFormAB::Image1Click() {
    emit makerPageWanted();
}

void TFormAB::chk_update() {
    // The guard runs when the update returns and also when it throws, so a failed download does
    // not leave the bar unfinished.
    const auto hideBar = qScopeGuard([this] { downloadProgress_->finish(); });
    update_->chk_update();
}

}  // namespace morvalen
