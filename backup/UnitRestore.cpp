#include "backup/UnitRestore.h"

#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "backup/BackupRestore.h"
#include "database/UnitDM.h"
#include "ui/BarProgress.h"
#include "ui/CommandButtons.h"
#include "ui/EnterKey.h"
#include "ui/ErrorHandler.h"
#include "ui/Icons.h"

namespace morvalen {

namespace {

template <typename T>
T* named(T* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The choice and the location use Tahoma; where it is missing the platform picks its nearest font.
QFont tahoma(int pixelSize) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

// A frame without a caption, drawn like a group box's.
QFrame* captionlessFrame(QWidget* parent, const char* name) {
    auto* frame = named(new QFrame(parent), name);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    return frame;
}

// A path keeps its left-to-right order inside right-to-left text, its leading slash on the left.
QString leftToRight(const QString& path) {
    return QChar(0x2066) + path + QChar(0x2069);
}

// A volume by its name, when it has one, and where it is mounted.
QString captionOf(const Volume& volume) {
    const QString root = leftToRight(QDir::toNativeSeparators(volume.root));
    return volume.label.isEmpty() ? root : QStringLiteral("%1 (%2)").arg(volume.label, root);
}

// The window is only 233 pixels high: its four rows fit with tight margins.
QHBoxLayout* rowIn(QWidget* box) {
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(8, 4, 8, 4);
    return row;
}

}  // namespace

TFormRestore::TFormRestore(TDM& dm, const QString& dataFolder, const QString& databasePassword,
                           Volumes& volumes, Dialogs& dialogs)
    : dm_(dm),
      dataFolder_(dataFolder),
      databasePassword_(databasePassword),
      volumes_(volumes),
      dialogs_(dialogs) {
    setObjectName(QStringLiteral("FormRestore"));
    dressWindow(this, QStringLiteral("بازيابي و پشتيبانگيري اطلاعات"), QSize(715, 233));
    buildControls();
    progress_ = std::make_unique<BarProgress>(Gauge1);
    centreOnScreen(this);
}

TFormRestore::~TFormRestore() = default;

void TFormRestore::buildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->setSpacing(4);
    layout->addWidget(buildChoice());
    layout->addWidget(buildLocation());
    layout->addWidget(buildGauge());
    layout->addLayout(buildButtons());

    for (QWidget* enterMovesOn : {static_cast<QWidget*>(RadioButton1), static_cast<QWidget*>(RadioButton2),
                                  static_cast<QWidget*>(DriveComboBox1)})
        enterMovesOn->installEventFilter(this);
    connect(DriveComboBox1, &QComboBox::currentIndexChanged, this,
            [this] { guarded([this] { DriveComboBox1Change(); }); });
    connectClicks(this, {{BitBtn1, &TFormRestore::BitBtn1Click}, {BitBtn2, &TFormRestore::BitBtn2Click}});
    setBackButton(BitBtn2);
}

QWidget* TFormRestore::buildChoice() {
    GroupBox10 = captionlessFrame(this, "GroupBox10");
    GroupBox10->setFont(tahoma(13));
    RadioButton1 = named(new QRadioButton(QStringLiteral("پشتيبانگيري"), GroupBox10), "RadioButton1");
    RadioButton2 = named(new QRadioButton(QStringLiteral("بازيابي"), GroupBox10), "RadioButton2");
    RadioButton1->setChecked(true);
    QHBoxLayout* row = rowIn(GroupBox10);
    row->addWidget(RadioButton1);
    row->addSpacing(40);
    row->addWidget(RadioButton2);
    row->addStretch();
    return GroupBox10;
}

QWidget* TFormRestore::buildLocation() {
    GroupBox4 = named(new QGroupBox(QStringLiteral("مکان فايل پشتيبان"), this), "GroupBox4");
    DriveComboBox1 = named(new QComboBox(GroupBox4), "DriveComboBox1");
    DriveComboBox1->setFont(tahoma(16));
    // Mount points are paths: they read left to right.
    DriveComboBox1->setLayoutDirection(Qt::LeftToRight);
    DriveComboBox1->setMinimumWidth(220);
    Label1 = named(new QLabel(GroupBox4), "Label1");
    Label1->setFont(tahoma(16));
    Label1->setLayoutDirection(Qt::LeftToRight);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label1->setTextFormat(Qt::PlainText);
    // A long path is cut rather than widening the window.
    Label1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QHBoxLayout* row = rowIn(GroupBox4);
    row->addWidget(DriveComboBox1);
    row->addWidget(Label1, 1);
    return GroupBox4;
}

QWidget* TFormRestore::buildGauge() {
    GroupBox1 = captionlessFrame(this, "GroupBox1");
    Gauge1 = named(new QProgressBar(GroupBox1), "Gauge1");
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    Gauge1->setFixedHeight(24);
    Gauge1->setAlignment(Qt::AlignCenter);
    // The platform's style leaves the percentage out of a bar that fills from the right; a style
    // sheet draws it.
    Gauge1->setStyleSheet(
        QStringLiteral("QProgressBar { border: 1px solid palette(mid); border-radius: 2px; }"
                       " QProgressBar::chunk { background: palette(highlight); }"));
    rowIn(GroupBox1)->addWidget(Gauge1);
    return GroupBox1;
}

QLayout* TFormRestore::buildButtons() {
    BitBtn1 = commandButton(this, "BitBtn1", CommandIcon::Confirm, QStringLiteral("تایید"));
    BitBtn2 = commandButton(this, "BitBtn2", CommandIcon::Cancel, QStringLiteral("انصراف"));
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(BitBtn1);
    row->addSpacing(20);
    row->addWidget(BitBtn2);
    row->addStretch();
    return row;
}

// The volumes are read on every opening, so that a stick plugged in since the start is offered; the
// volume chosen before stays chosen while it is there.
void TFormRestore::listVolumes() {
    QString chosenRoot;
    if (logic_ && logic_->chosenVolume() >= 0)
        chosenRoot = logic_->volumeList()[logic_->chosenVolume()].root;
    logic_ = std::make_unique<BackupRestore>(dataFolder_, dm_.ADOConnection1.archiveName(), databasePassword_,
                                             volumes_, dm_, dialogs_, *progress_);
    const QList<Volume>& volumes = logic_->volumeList();
    const QSignalBlocker quiet(DriveComboBox1);
    DriveComboBox1->clear();
    for (int i = 0; i < volumes.size(); ++i) {
        DriveComboBox1->addItem(captionOf(volumes[i]));
        if (volumes[i].root == chosenRoot)
            logic_->chooseVolume(i);
    }
    DriveComboBox1->setCurrentIndex(logic_->chosenVolume());
}

void TFormRestore::FormActivate() {
    logic_->activate();
    Label1->setText(leftToRight(logic_->driveBackupFile()));
}

void TFormRestore::DriveComboBox1Change() {
    logic_->chooseVolume(DriveComboBox1->currentIndex());
    Label1->setText(leftToRight(logic_->driveBackupFile()));
}

void TFormRestore::BitBtn1Click() {
    const BackupChoice choice = RadioButton1->isChecked() ? BackupChoice::Backup : BackupChoice::Restore;
    if (logic_->confirm(choice))
        closeWindow();
}

void TFormRestore::BitBtn2Click() {
    closeWindow();
}

void TFormRestore::showEvent(QShowEvent* event) {
    ModalWindow::showEvent(event);
    if (!event->spontaneous())
        guarded([this] {
            listVolumes();
            FormActivate();
        });
}

bool TFormRestore::eventFilter(QObject* watched, QEvent* event) {
    if (!isEnterPress(event))
        return ModalWindow::eventFilter(watched, event);
    if (watched == DriveComboBox1)
        guarded([this] {
            DriveComboBox1Change();
            BitBtn1Click();
        });
    else
        DriveComboBox1->setFocus();
    return true;
}

}  // namespace morvalen
