/*
 * Opens the program's windows, mostly by clicking the buttons an operator would use, and compares
 * the captions they show with a table. A row pairs a window with the action that opens it and the
 * caption expected; one helper performs the rows, another extracts the expectations, and the two
 * lists are compared. The records are filed before the log-in, and the picture windows are opened
 * from within the picture list while that is on screen.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <vector>

#include "backup/UnitRestore.h"
#include "customers/UnitAddCustomer.h"
#include "customers/UnitChooseCustomer.h"
#include "customers/UnitMain.h"
#include "database/UnitDM.h"
#include "pictures/UnitAddPicture.h"
#include "pictures/UnitBin.h"
#include "pictures/UnitCompare.h"
#include "pictures/UnitFullScreen.h"
#include "pictures/UnitGallery.h"
#include "pictures/UnitImages.h"
#include "session/UnitActivityLog.h"
#include "session/UnitChangePass.h"
#include "support/Customers.h"
#include "support/Modal.h"
#include "support/Pictures.h"
#include "support/PreviewedPictures.h"
#include "support/TestProgram.h"
#include "update/UnitAB.h"
#include "update/UpdateTexts.h"

using namespace morvalen;

namespace {

struct Opening {
    // Not owned; the program under test holds the form.
    QDialog* window;
    std::function<void()> open;
    QString caption;
};

// The caption each window shows as it opens; an empty one would leave the desktop to name the window
// after the program's file.
QStringList captionsShown(const std::vector<Opening>& openings) {
    QStringList captions;
    for (const Opening& opening : openings) {
        QString caption;
        // The callback is set before the window opens, because it has to read the title while
        // open() is still running. If the window is not shown, the caption stays empty and the
        // comparison fails at that row.
        whenShown(opening.window, [&] { caption = opening.window->windowTitle(); });
        opening.open();
        captions << caption;
    }
    return captions;
}

// Keeps the table's order, so the index of a mismatch is the index of the row.
QStringList captionsOf(const std::vector<Opening>& openings) {
    QStringList captions;
    for (const Opening& opening : openings)
        captions << opening.caption;
    return captions;
}

}  // namespace

TEST(WindowCaptions, EveryWindowOpensWithACaptionOfItsOwn) {
    TestProgram run;
    run.start();
    TDM& dm = *run.program->DM;
    // The test opens the archive itself to file its records, and closes it again before the
    // program logs in.
    dm.OpenDataBase({0, QString()}, run.folder.Path_DB());
    const auto customer = static_cast<qint32>(addCustomer(dm, QStringLiteral("نام"), QStringLiteral("فاميل"),
                                                          QString(), QStringLiteral("09120000001")));
    // Two pictures, because the compare window is opened on two selected rows.
    for (const QColor colour : {QColor(Qt::red), QColor(Qt::blue)})
        filePicture(dm, customer, QStringLiteral("1400/01/01"), QStringLiteral("1400"), QStringLiteral("x"),
                    plainPicture(colour));
    dm.CloseDataBase();
    run.logIn();
    Program& program = *run.program;
    TFormMain& main = *program.FormMain;
    TFormImages& list = *program.FormImages;

    // The customer form appears twice, for a new customer and for a correction, so one fixed
    // caption could not satisfy both rows.
    const std::vector<Opening> fromMain{
        {program.FormAddCustomer.get(), [&] { main.sSpeedButton2->click(); }, QStringLiteral("مشتري جديد")},
        {program.FormAddCustomer.get(), [&] { main.sSpeedButton3->click(); },
         QStringLiteral("اصلاح اطلاعات مشتري")},
        {program.FormChangePass.get(), [&] { main.sSpeedButton7->click(); },
         QStringLiteral("تغير کلمه عبور")},
        {program.FormAB.get(), [&] { main.sSpeedButton6->click(); }, UpdateTexts::aboutTitle},
        {program.FormRestore.get(), [&] { program.FormRestore->showModal(); },
         QStringLiteral("بازيابي و پشتيبانگيري اطلاعات")},
        {program.FormChooseCustomer.get(), [&] { main.mergeButton->click(); },
         QStringLiteral("انتخاب مشتري")},
        {program.FormBin.get(), [&] { main.binButton->click(); }, QStringLiteral("سطل بازيافت")},
        {program.FormActivityLog.get(), [&] { main.logButton->click(); }, QStringLiteral("گزارش کارها")},
    };
    EXPECT_EQ(captionsShown(fromMain), captionsOf(fromMain));

    const std::vector<Opening> fromList{
        {program.FormAddPicture.get(), [&] { list.sSpeedButton2->click(); }, QStringLiteral("عکس جديد")},
        {program.FormAddPicture.get(), [&] { list.sSpeedButton3->click(); }, QStringLiteral("اصلاح عکس")},
        {program.FormGallery.get(), [&] { list.sSpeedButton5->click(); }, QStringLiteral("گالري")},
        {program.FormFullScreen.get(),
         [&] {
             // The picture view's decodes are left to settle before full screen is asked for.
             decodesSettled(*list.ImageEnDBVect1);
             list.N2->trigger();
         },
         QStringLiteral("نمايش تصوير بصورت تمام صفحه")},
        {program.FormCompare.get(),
         [&] {
             // Selects both filed pictures for the comparison.
             list.DBGrid1->selectAll();
             list.compareButton->click();
         },
         QStringLiteral("مقايسه دو عکس")},
    };
    QStringList shownFromList;
    // The list's buttons are clicked inside this callback, while the list is shown. The captions
    // leave through shownFromList, which stays empty if the list does not open and then fails the
    // last comparison.
    whenShown(&list, [&] {
        // The title ends in the first and last name of the customer filed above.
        EXPECT_EQ(list.windowTitle(), QStringLiteral("تصاوير مربوط به نام فاميل"));
        shownFromList = captionsShown(fromList);
    });
    main.sSpeedButton5->click();
    EXPECT_EQ(shownFromList, captionsOf(fromList));
}
