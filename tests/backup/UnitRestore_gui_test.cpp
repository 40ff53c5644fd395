#include <gtest/gtest.h>
#include <zlib.h>

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextLayout>
#include <QThread>
#include <QTimer>
#include <functional>

#include "backup/ArchiveSnapshot.h"
#include "backup/BackupTestSupport.h"
#include "backup/UnitRestore.h"
#include "database/UnitDM.h"
#include "support/TestProgram.h"

using namespace morvalen;

namespace {

const QString kBackupName = QStringLiteral("Backup_Morvalen.Zip");

// zlib's own reader and writer, independent of the program's backup routines.
QByteArray inflated(const QByteArray& stream, qsizetype largestSize) {
    QByteArray out(largestSize, '\0');
    uLongf size = static_cast<uLongf>(out.size());
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                   reinterpret_cast<const Bytef*>(stream.constData()),
                   static_cast<uLong>(stream.size())) != Z_OK)
        return {};
    out.resize(static_cast<qsizetype>(size));
    return out;
}

QByteArray deflated(const QByteArray& data) {
    QByteArray out(static_cast<qsizetype>(compressBound(static_cast<uLong>(data.size()))), '\0');
    uLongf size = static_cast<uLongf>(out.size());
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
              static_cast<uLong>(data.size()), 1);
    out.resize(static_cast<qsizetype>(size));
    return out;
}

// Every file under the folders, with its content.
QMap<QString, QByteArray> filesUnder(const QStringList& folders) {
    QMap<QString, QByteArray> files;
    for (const QString& folder : folders) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files.insert(path, fileBytes(path));
        }
    }
    return files;
}

// Whether the path inside text is drawn left to right, as paths read, when the text is laid out in a
// right-to-left paragraph as the window's lists and labels lay it out.
bool pathReadsLeftToRight(const QString& text, const QString& path) {
    const qsizetype start = text.indexOf(path);
    if (start < 0)
        return false;
    QTextLayout layout(text);
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    // Cursor places between the path's characters; at its ends a place belongs to two runs.
    for (qsizetype i = start + 1; i + 1 < start + path.size(); ++i)
        if (line.cursorToX(int(i)) >= line.cursorToX(int(i + 1)))
            return false;
    return true;
}

// An archive's verifier of the database password, which tells one new archive from another.
QStringList verifierOf(const QString& archive) {
    return SqliteConnection(archive).column("SELECT verifier FROM database_password");
}

// The path a label shows, without the marks that keep its order.
QString shownPath(QString text) {
    return text.remove(QChar(0x2066)).remove(QChar(0x2069));
}

// Calls drive once the window's modal loop runs: opening it already processes events, and a window
// closed before its loop starts would never return.
void whenModal(QWidget* window, std::function<void()> drive) {
    auto* poll = new QTimer(window);
    QObject::connect(poll, &QTimer::timeout, window, [poll, drive] {
        if (QThread::currentThread()->loopLevel() == 0)
            return;
        poll->stop();
        poll->deleteLater();
        drive();
    });
    poll->start(0);
}

// A logged-in run with two volumes; the current folder is on neither, so the first is chosen at first.
class RestoreWindow : public ::testing::Test {
protected:
    void SetUp() override {
        run.logIn();
        ASSERT_TRUE(run.program->DM->ADOConnection1.Connected());
        original = fileBytes(run.folder.localArchive());
        ASSERT_FALSE(original.isEmpty());
    }

    TFormRestore& open() {
        TFormRestore& form = *run.program->FormRestore;
        form.show();
        QApplication::setActiveWindow(&form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        return form;
    }
    QString onStick() const { return stick + QLatin1Char('/') + kBackupName; }
    QString localBackup() const { return run.folder.path() + QStringLiteral("BackUp/") + kBackupName; }
    bool connected() const { return run.program->DM->ADOConnection1.Connected(); }

    TestProgram run;
    QString disk = run.volumes.add(QStringLiteral("disk"));
    QString stick = run.volumes.add(QStringLiteral("stick"));
    QByteArray original;
};

TEST_F(RestoreWindow, LooksAsTheOperatorExpects) {
    TFormRestore& form = open();

    EXPECT_EQ(form.windowTitle(), QStringLiteral("بازيابي و پشتيبانگيري اطلاعات"));
    EXPECT_EQ(form.size(), QSize(715, 233));
    EXPECT_EQ(form.layoutDirection(), Qt::RightToLeft);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(form.RadioButton1->text(), QStringLiteral("پشتيبانگيري"));
    EXPECT_EQ(form.RadioButton2->text(), QStringLiteral("بازيابي"));
    EXPECT_EQ(form.GroupBox4->title(), QStringLiteral("مکان فايل پشتيبان"));
    EXPECT_EQ(form.BitBtn1->text(), QStringLiteral("تایید"));
    EXPECT_EQ(form.BitBtn2->text(), QStringLiteral("انصراف"));
    EXPECT_FALSE(form.BitBtn1->icon().isNull());
    EXPECT_FALSE(form.BitBtn2->icon().isNull());
    for (const QWidget* tahoma :
         std::initializer_list<const QWidget*>{form.RadioButton1, form.Label1, form.DriveComboBox1}) {
        EXPECT_EQ(tahoma->font().family(), QStringLiteral("Tahoma"));
        EXPECT_TRUE(tahoma->font().bold());
        EXPECT_EQ(tahoma->font().pixelSize(), tahoma == form.RadioButton1 ? 13 : 16);
    }
    EXPECT_EQ(form.Label1->layoutDirection(), Qt::LeftToRight);

    // Top to bottom: choice, location, bar, buttons; confirm right of cancel.
    const auto top = [&form](const QWidget* w) { return w->mapTo(&form, QPoint()).y(); };
    EXPECT_LT(top(form.GroupBox10), top(form.GroupBox4));
    EXPECT_LT(top(form.GroupBox4), top(form.GroupBox1));
    EXPECT_LT(top(form.GroupBox1), top(form.BitBtn1));
    EXPECT_GT(form.BitBtn1->x(), form.BitBtn2->x());
    EXPECT_TRUE(form.GroupBox1->isAncestorOf(form.Gauge1));
    // Nothing is squeezed below the height it needs to be read.
    for (const QWidget* control : std::initializer_list<const QWidget*>{
             form.RadioButton1, form.GroupBox4, form.DriveComboBox1, form.Label1, form.BitBtn1})
        EXPECT_GE(control->height(), control->minimumSizeHint().height())
            << control->objectName().toStdString();

    EXPECT_TRUE(form.RadioButton1->isChecked());
    EXPECT_EQ(form.Gauge1->value(), 0);
    ASSERT_EQ(form.DriveComboBox1->count(), 2);
    EXPECT_EQ(form.DriveComboBox1->currentIndex(), 0);
    EXPECT_EQ(shownPath(form.Label1->text()), disk + QLatin1Char('/') + kBackupName);

    form.DriveComboBox1->setCurrentIndex(1);
    EXPECT_EQ(shownPath(form.Label1->text()), onStick());

    // Enter in a choice moves on to the drive list.
    for (QRadioButton* choice : {form.RadioButton1, form.RadioButton2}) {
        choice->setFocus();
        QTest::keyClick(choice, Qt::Key_Return);
        EXPECT_TRUE(form.DriveComboBox1->hasFocus());
    }

    // Reopened, the window offers a volume plugged in meanwhile and keeps the one chosen.
    form.hide();
    run.volumes.add(QStringLiteral("plugged in"), TempVolumes::Kind::Removable);
    form.show();
    EXPECT_EQ(form.DriveComboBox1->count(), 3);
    EXPECT_TRUE(form.DriveComboBox1->itemText(2).startsWith(QStringLiteral("plugged in")));
    EXPECT_EQ(form.DriveComboBox1->currentIndex(), 1);
    EXPECT_TRUE(run.dialogs.shown.isEmpty());
}

TEST_F(RestoreWindow, BackupNeedsRoomForTheWholeFileAndLeavesTwoIdenticalCopies) {
    // Measured before each backup: a backup adds its line to the archive's activity log.
    const auto backupSize = [&] {
        const QString sized = run.folder.path() + QStringLiteral("sized.Zip");
        compressSnapshot(run.folder.localArchive(), sized, [](qint64, qint64) {});
        return fileBytes(sized).size();
    };
    TFormRestore& form = open();
    form.DriveComboBox1->setCurrentIndex(1);

    run.volumes.setFreeBytes(stick, backupSize() - 1);
    run.dialogs.answerNext(true);
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(run.dialogs.shown, (QStringList{kAskBackup, kNoRoom}));
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(QFile::exists(onStick()));
    EXPECT_TRUE(connected());

    run.dialogs.shown.clear();
    run.volumes.setFreeBytes(stick, backupSize());
    run.dialogs.answerNext(true);
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(run.dialogs.shown, (QStringList{kAskBackup, kBackedUp}));
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(connected());
    const QByteArray backup = fileBytes(onStick());
    EXPECT_EQ(backup, fileBytes(localBackup()));
    EXPECT_EQ(backup.left(2), QByteArray("\x78\x01"));
    const QString inflatedBackup = run.folder.path() + QStringLiteral("inflated.mdb");
    writeFile(inflatedBackup, inflated(backup, 2 * original.size()));
    EXPECT_EQ(verifierOf(inflatedBackup), verifierOf(run.folder.localArchive()));
}

TEST_F(RestoreWindow, RestoreNeedsABackupFileAtTheRootAndThenReplacesTheArchive) {
    TFormRestore& form = open();
    form.DriveComboBox1->setCurrentIndex(1);
    form.RadioButton2->click();
    // A local backup is never what a restore reads.
    QDir().mkpath(run.folder.path() + QStringLiteral("BackUp"));
    writeFile(localBackup(), deflated(fileBytes(run.folder.makeArchive(QStringLiteral("local.mdb")))));

    run.dialogs.answerNext(true);
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(run.dialogs.shown, (QStringList{kAskRestore, kNoBackupFile}));
    EXPECT_EQ(form.Gauge1->value(), 10);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(connected());
    EXPECT_EQ(fileBytes(run.folder.localArchive()), original);

    const QString other = run.folder.makeArchive(QStringLiteral("other.mdb"));
    ASSERT_NE(verifierOf(other), verifierOf(run.folder.localArchive()));
    writeFile(onStick(), deflated(fileBytes(other)));
    run.dialogs.shown.clear();
    run.dialogs.answerNext(true);
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(run.dialogs.shown, (QStringList{kAskRestore, kRestored}));
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(connected());
    EXPECT_EQ(verifierOf(run.folder.localArchive()), verifierOf(other));
}

TEST_F(RestoreWindow, EnterInTheDriveListConfirmsAndNoLeavesTheBarAtZero) {
    TFormRestore& form = open();
    form.DriveComboBox1->setCurrentIndex(1);
    form.RadioButton2->setChecked(true);
    form.RadioButton2->setFocus();
    QTest::keyClick(form.RadioButton2, Qt::Key_Return);
    ASSERT_TRUE(form.DriveComboBox1->hasFocus());

    run.dialogs.answerNext(true);
    QTest::keyClick(form.DriveComboBox1, Qt::Key_Return);
    EXPECT_EQ(run.dialogs.shown, (QStringList{kAskRestore, kNoBackupFile}));
    EXPECT_EQ(form.Gauge1->value(), 10);

    run.dialogs.shown.clear();
    run.dialogs.answerNext(false);
    QTest::keyClick(form.DriveComboBox1, Qt::Key_Enter);
    EXPECT_EQ(run.dialogs.shown, QStringList{kAskRestore});
    EXPECT_EQ(form.Gauge1->value(), 0);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(fileBytes(run.folder.localArchive()), original);
}

// Opened modally, as the exit command opens it.
TEST_F(RestoreWindow, CancelTouchesNoFile) {
    writeFile(onStick(), deflated(fileBytes(run.folder.makeArchive(QStringLiteral("other.mdb")))));
    TFormRestore& form = *run.program->FormRestore;
    const QStringList folders{run.folder.path(), disk, stick};
    const QMap<QString, QByteArray> before = filesUnder(folders);
    whenModal(&form, [&form] {
        form.RadioButton2->setChecked(true);
        QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    });
    form.showModal();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(run.dialogs.shown.isEmpty());
    EXPECT_EQ(filesUnder(folders), before);
}

// The drive list offers the volumes this user can write to, each by its name and where it is mounted,
// a stick first; every path keeps its left-to-right order in the right-to-left window.
TEST_F(RestoreWindow, TheDriveListOffersWritableVolumesByNameAndMountPoint) {
    const QString usb = run.volumes.add(QStringLiteral("KINGSTON"), TempVolumes::Kind::Removable);
    run.volumes.add(QStringLiteral("DVD"), TempVolumes::Kind::ReadOnly);
    const QString persian = run.volumes.add(QStringLiteral("فلش سارا"), TempVolumes::Kind::Removable);
    TFormRestore& form = open();

    ASSERT_EQ(form.DriveComboBox1->count(), 4);
    const QStringList roots{disk, stick, usb, persian};
    for (int i = 0; i < roots.size(); ++i) {
        const QString caption = form.DriveComboBox1->itemText(i);
        EXPECT_TRUE(caption.startsWith(run.volumes.list()[i < 3 ? i : 4].label)) << caption.toStdString();
        EXPECT_TRUE(pathReadsLeftToRight(caption, roots[i])) << caption.toStdString();
    }
    EXPECT_EQ(form.DriveComboBox1->currentIndex(), 2);
    EXPECT_EQ(shownPath(form.Label1->text()), usb + QLatin1Char('/') + kBackupName);
    EXPECT_TRUE(pathReadsLeftToRight(form.Label1->text(), usb + QLatin1Char('/') + kBackupName));
}

}  // namespace
