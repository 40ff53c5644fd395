#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSemaphore>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include "customers/UnitMain.h"
#include "pictures/BackgroundBatch.h"
#include "pictures/UnitAddPicture.h"
#include "pictures/UnitBatch.h"
#include "pictures/UnitImages.h"
#include "support/Customers.h"
#include "support/Modal.h"
#include "support/Pictures.h"
#include "support/TestProgram.h"
#include "support/Typing.h"

using namespace morvalen;

namespace {

const QString kToday = QStringLiteral("1400/08/06");

class BatchWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        run.start();
        TDM& dm = *run.program->DM;
        dm.OpenDataBase({0, QString()}, run.folder.Path_DB());
        addCustomer(dm, QStringLiteral("علي"), QStringLiteral("رضايي"), {}, {});
        dm.CloseDataBase();
        run.logIn();
    }

    // Opens the customer's pictures and drives the window.
    void openPictures(const std::function<void(TFormImages&)>& drive) {
        TFormMain& main = *run.program->FormMain;
        main.DBGrid1->setCurrentIndex(main.DBGrid1->model()->index(0, 0));
        TFormImages& form = *run.program->FormImages;
        whenShown(&form, [&] {
            drive(form);
            QTest::mouseClick(form.sSpeedButton1, Qt::LeftButton);
        });
        QTest::mouseClick(main.sSpeedButton5, Qt::LeftButton);
    }

    // A JPEG of the colour, its bytes unique to the colour.
    QString photo(const QString& name, QColor colour) const {
        const QString path = run.folder.path() + name;
        QDir().mkpath(QFileInfo(path).path());
        writeFile(path, pictureFileOf(plainPicture(colour), "jpeg"));
        return path;
    }

    // The rows listed: each record's date and description.
    static QStringList listedRows(TFormImages& form) {
        QStringList rows;
        const QAbstractItemModel& model = *form.DBGrid1->model();
        for (int row = 0; row < model.rowCount(); ++row)
            rows << model.index(row, 0).data().toString() + u' ' + model.index(row, 1).data().toString();
        return rows;
    }

    // Drags the paths onto the window and drops them, as a file manager does.
    static void drop(TFormImages& form, const QStringList& paths) {
        QMimeData dragged;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        dragged.setUrls(urls);
        const QPoint at = form.DBGrid1->geometry().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&form, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent dropped(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&form, &dropped);
    }

    TestProgram run;
};

}  // namespace

// A folder dropped on the list: its pictures filed, its sub-folder's too, a note beside them left out, a
// broken file and a copy of a picture filed before it skipped and named in the summary.
TEST_F(BatchWindowTest, ADroppedFolderFilesItsPicturesAndListsWhatWasSkipped) {
    const QString folder = run.folder.path() + QStringLiteral("visit");
    photo(QStringLiteral("visit/front.jpg"), Qt::red);
    writeFile(folder + QStringLiteral("/broken.jpg"), QByteArray("\xff\xd8\xff not a photo"));
    writeFile(folder + QStringLiteral("/notes.txt"), QByteArray("notes"));
    QFile::copy(photo(QStringLiteral("visit/side/side.jpg"), Qt::blue),
                folder + QStringLiteral("/side/again.jpg"));

    openPictures([&](TFormImages& form) {
        drop(form, {folder});
        EXPECT_EQ(listedRows(form), QStringList({kToday + QStringLiteral(" front.jpg"),
                                                 kToday + QStringLiteral(" again.jpg")}));
        EXPECT_EQ(form.DBGrid1->currentIndex().row(), 1);
    });
    EXPECT_EQ(run.dialogs.shown,
              QStringList({QStringLiteral("2 عکس ذخيره شد\n"
                                          "عکسهاي زير ذخيره نشدند:\n"
                                          "broken.jpg: فايل عکس معتبر نيست\n"
                                          "side.jpg: اين عکس قبلا براي اين مشتري ثبت شده است")}));
}

// Several files chosen in the editor's open dialog are filed at once with the description typed, or each
// with its file's name when none is; the editor closes on the list of them.
TEST_F(BatchWindowTest, SeveralFilesChosenInTheEditorAreFiledTogether) {
    const struct {
        QString typed;
        QStringList rows;
    } cases[] = {
        {QStringLiteral(" بعد از درمان "),
         {kToday + QStringLiteral(" بعد از درمان"), kToday + QStringLiteral(" بعد از درمان")}},
        {QString(), {kToday + QStringLiteral(" one.jpg"), kToday + QStringLiteral(" two.jpg")}},
    };
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const QString one = photo(QStringLiteral("%1/one.jpg").arg(round), colours[2 * round]);
        const QString two = photo(QStringLiteral("%1/two.jpg").arg(round), colours[2 * round + 1]);
        ++round;
        openPictures([&](TFormImages& form) {
            const QStringList before = listedRows(form);
            TFormAddPicture& editor = *run.program->FormAddPicture;
            whenShown(&editor, [&] {
                typeText(editor.Edit1, c.typed);
                run.fileDialogs.answerNextFiles({one, two});
                QTest::mouseClick(editor.sSpeedButton2, Qt::LeftButton);
                EXPECT_FALSE(editor.isVisible());
            });
            QTest::mouseClick(form.sSpeedButton2, Qt::LeftButton);
            EXPECT_EQ(listedRows(form), before + c.rows);
        });
    }
    EXPECT_EQ(run.dialogs.shown,
              QStringList({QStringLiteral("2 عکس ذخيره شد"), QStringLiteral("2 عکس ذخيره شد")}));
}

// Stopped while the second of four files is filed, by the stop button or by Escape: the first two stay
// filed, no other is tried, and the summary says the filing was stopped.
TEST_F(BatchWindowTest, StopLeavesWhatWasFiledAndTriesNoMore) {
    TFormBatch& progress = *run.program->FormBatch;
    QSemaphore stopClicked;
    // The worker waits at the second file until the operator has stopped it.
    QObject::connect(
        progress.findChild<BackgroundBatch*>(), &BackgroundBatch::filing, &progress,
        [&](const QString&, int number, int) {
            if (number == 2)
                stopClicked.acquire();
        },
        Qt::DirectConnection);
    const struct {
        const char* name;
        std::function<void()> stop;
    } stops[] = {{"stop", [&] { QTest::mouseClick(progress.stopButton, Qt::LeftButton); }},
                 {"escape", [&] { QTest::keyClick(&progress, Qt::Key_Escape); }}};

    QStringList filed;
    for (const auto& s : stops) {
        SCOPED_TRACE(s.name);
        run.dialogs.shown.clear();
        QStringList files;
        for (int i = 0; i < 4; ++i)
            files << photo(QStringLiteral("%1-%2.jpg").arg(QLatin1String(s.name)).arg(i),
                           QColor(40 * i, 100, filed.size() * 50));
        const QString second = QFileInfo(files[1]).fileName();
        openPictures([&](TFormImages& form) {
            whenShown(&progress, [&] {
                EXPECT_EQ(progress.windowTitle(), QStringLiteral("ذخيره عکسها"));
                EXPECT_TRUE(QTest::qWaitFor([&] { return progress.fileLabel->text().contains(second); }));
                EXPECT_EQ(progress.fileLabel->text(), QStringLiteral("ذخيره عکس 2 از 4: ") + second);
                s.stop();
                EXPECT_FALSE(progress.stopButton->isEnabled());
                stopClicked.release();
                EXPECT_TRUE(QTest::qWaitFor([&] { return !progress.isVisible(); }));
            });
            drop(form, files);
            filed << kToday + u' ' + QFileInfo(files[0]).fileName() << kToday + u' ' + second;
            EXPECT_EQ(listedRows(form), filed);
        });
        EXPECT_EQ(run.dialogs.shown, QStringList({QStringLiteral("2 عکس ذخيره شد\nذخيره عکسها متوقف شد")}));
    }
}
