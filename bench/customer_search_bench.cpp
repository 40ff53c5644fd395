// One key release in the main window's search box over an archive of 100,000 customers, from the key
// event to the grid's model updated, against the same SQLite statements, prepared once beforehand, stepped
// bare in the same run.
// Cases: a text that matches on id, on name, on nothing (all six columns), and the empty box.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "app/Application.h"
#include "app/PlatformSeams.h"
#include "app/Program.h"
#include "bench/support/BareSearch.h"
#include "bench/support/SyntheticArchive.h"
#include "customers/UnitMain.h"
#include "database/ArchiveFile.h"
#include "session/UnitLogin.h"

using namespace morvalen;

namespace {

constexpr int customers = 100000;
constexpr int repetitions = 31;
double keyReleaseMs(TFormMain& form, const QString& typed) {
    form.Edit1->setText(typed);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, typed.right(1));
    QElapsedTimer clock;
    clock.start();
    QApplication::sendEvent(form.Edit1, &release);
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application application(argc, argv);
    QTemporaryDir folder;
    const QString programFolder = folder.path() + QLatin1Char('/');
    QDir().mkpath(programFolder + QStringLiteral("DataBase"));
    const QString archive = programFolder + QStringLiteral("DataBase/database.mdb");
    createArchive(archive, SystemSettings().databasePassword);
    fillCustomers(archive, customers);

    PlatformSeams seams;
    Program program(seams.environment(programFolder, QDate::currentDate()));
    program.FormLogin->BitBtn1Click();
    TFormMain& form = *program.FormMain;

    // The program's own statements: the id in numeric order, the other columns as the index gives them.
    BareCascade bareSearch(archive,
                           {"select rowid from Customer where id_text like ? escape '\\' order by id",
                            "select rowid from Customer where name_fold like ? escape '\\'",
                            "select rowid from Customer where family_fold like ? escape '\\'",
                            "select rowid from Customer where phone_fold like ? escape '\\'",
                            "select rowid from Customer where mobail_fold like ? escape '\\'",
                            "select rowid from Customer where melicode_fold like ? escape '\\'"});

    struct Case {
        const char* what;
        QString typed;
    };
    const Case cases[] = {{"id", QStringLiteral("1234")},
                          {"name", QStringLiteral("کاوه")},
                          {"nothing", QStringLiteral("zz")},
                          {"empty box", QString()}};
    std::printf("%d customers; median of %d key releases\n", customers, repetitions);
    for (const Case& c : cases) {
        std::vector<double> ours;
        std::vector<double> bare;
        for (int i = 0; i < repetitions; ++i) {
            ours.push_back(keyReleaseMs(form, c.typed));
            bare.push_back(bareSearch.searchMs(c.typed));
        }
        std::printf("%-10s rows %6d  key release %7.2f ms  bare statements %7.2f ms  ratio %.2f\n", c.what,
                    form.DBGrid1->model()->rowCount(), median(ours), median(bare),
                    median(ours) / median(bare));
    }
    return 0;
}
