// One key release in the main window's search box over a server archive of 100,000 customers, from the
// key event to the grid's model updated, against the same statements, prepared once beforehand, run
// bare through libpq in the same run; over the server's Unix socket and over TCP loopback.
// Cases: a text that matches on id, on name, on nothing (all six columns), and the empty box.
// Run: scripts/with-postgres.sh build/bench/server_search_bench
#include <libpq-fe.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdio>
#include <vector>

#include "app/Application.h"
#include "app/PlatformSeams.h"
#include "app/Program.h"
#include "bench/support/BareSearch.h"
#include "bench/support/BenchServer.h"
#include "bench/support/SyntheticArchive.h"
#include "customers/UnitMain.h"
#include "database/ArchiveCopy.h"
#include "database/ArchiveFile.h"
#include "database/LetterForms.h"
#include "database/LikePattern.h"
#include "session/UnitLogin.h"

using namespace morvalen;

namespace {

constexpr int customers = 100000;
// An odd count gives the median a true middle: of 31 sorted times, the one at index 15.
constexpr int repetitions = 31;

// The order is the order of the search: each statement's place becomes its prepared name, "0" to
// "5", and searchMs counts through the same six numbers, so a statement added here needs that
// loop's bound raised as well.
const char* const kStatements[] = {"select id from Customer where id_text like $1 escape '\\' order by id",
                                   "select id from Customer where name_fold like $1 escape '\\'",
                                   "select id from Customer where family_fold like $1 escape '\\'",
                                   "select id from Customer where phone_fold like $1 escape '\\'",
                                   "select id from Customer where mobail_fold like $1 escape '\\'",
                                   "select id from Customer where melicode_fold like $1 escape '\\'"};

// The cascade bare: prepared once, each run with the typed prefix until one finds rows, every key read.
class BareServerCascade {
public:
    // The null type list leaves the server to infer the type of $1. Prepared statements belong to
    // their session, so searchMs has to run them on this same connection.
    explicit BareServerCascade(const QString& uri) : connection_(PQconnectdb(uri.toUtf8().constData())) {
        int number = 0;
        for (const char* sql : kStatements)
            PQclear(PQprepare(connection_, QByteArray::number(number++).constData(), sql, 1, nullptr));
    }
    ~BareServerCascade() { PQfinish(connection_); }

    double searchMs(const QString& typed) {
        // Folding and escaping the typed text happens before the clock starts, so only the round
        // trips and the reading of keys are timed.
        const QByteArray pattern = likePrefix(foldedLetterForms(typed)).toUtf8();
        const char* values[] = {pattern.constData()};
        QElapsedTimer clock;
        clock.start();
        for (int number = 0; number < 6; ++number) {
            // The final 1 asks for binary results: each id then arrives as four bytes in network
            // order, which qFromBigEndian turns into a number without parsing text. This holds
            // only while id is a 32-bit integer column.
            PGresult* result = PQexecPrepared(connection_, QByteArray::number(number).constData(), 1, values,
                                              nullptr, nullptr, 1);
            std::vector<qint32> keys;
            for (int row = 0; row < PQntuples(result); ++row)
                keys.push_back(qFromBigEndian<qint32>(PQgetvalue(result, row, 0)));
            // The result is cleared before the break, so the statement that ends the search frees
            // its rows too.
            const bool found = !keys.empty();
            PQclear(result);
            if (found)
                break;
        }
        return static_cast<double>(clock.nsecsElapsed()) / 1e6;
    }

private:
    PGconn* connection_;
};

// The text is set before the clock starts, so whatever reacts to the text change alone is not
// counted. sendEvent returns only after the event has been handled, so the time covers the work
// done within the handler, but nothing it leaves to the event loop. For "1234" the event carries
// "4"; for the empty box it carries no text.
double keyReleaseMs(TFormMain& form, const QString& typed) {
    form.Edit1->setText(typed);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, typed.right(1));
    QElapsedTimer clock;
    clock.start();
    QApplication::sendEvent(form.Edit1, &release);
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

void run(const QString& maintenance, const char* transport) {
    // The process id in the name keeps two benchmarks running at once from using the same
    // database.
    const BenchDatabase database(
        maintenance, QStringLiteral("server_search_bench_%1").arg(QCoreApplication::applicationPid()));
    const QString& uri = database.uri();

    QTemporaryDir folder;
    // The login remembers the server it opened; in the temporary folder, not in the user's own memory.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    // Paths are formed by plain appending, so the folder must end in a slash.
    const QString programFolder = folder.path() + QLatin1Char('/');
    QDir().mkpath(programFolder + QStringLiteral("DataBase"));
    const QString file = programFolder + QStringLiteral("DataBase/database.mdb");
    createArchive(file, SystemSettings().databasePassword);
    fillCustomers(file, customers);
    copyArchive(file, uri, SystemSettings().databasePassword, [](qint64, qint64) {});
    {
        // Declared before the program, so that the seams its environment came from are destroyed
        // after it.
        PlatformSeams seams;
        Program program(seams.environment(programFolder, QDate::currentDate()));
        // Clearing the index comes first, because changing it on an editable combo box rewrites
        // the edit text and would wipe out the URI.
        program.FormLogin->ComboBox1->setCurrentIndex(-1);
        program.FormLogin->ComboBox1->setEditText(uri);
        program.FormLogin->BitBtn1Click();
        TFormMain& form = *program.FormMain;
        BareServerCascade bare(uri);

        struct Case {
            const char* what;
            QString typed;
        };
        // By the cascade, a text found among ids ends after one statement and one found among
        // names after two, while a text found nowhere pays for all six.
        const Case cases[] = {{"id", QStringLiteral("1234")},
                              {"name", QStringLiteral("کاوه")},
                              {"nothing", QStringLiteral("zz")},
                              {"empty box", QString()}};
        std::printf("%s: %d customers; median of %d key releases\n", transport, customers, repetitions);
        for (const Case& c : cases) {
            std::vector<double> ours;
            std::vector<double> bareTimes;
            for (int i = 0; i < repetitions; ++i) {
                // The two measurements alternate, so a change in the machine's load during the run
                // falls on both alike.
                ours.push_back(keyReleaseMs(form, c.typed));
                bareTimes.push_back(bare.searchMs(c.typed));
            }
            std::printf("%-10s rows %6d  key release %7.2f ms  bare libpq %7.2f ms  ratio %.2f\n", c.what,
                        form.DBGrid1->model()->rowCount(), median(ours), median(bareTimes),
                        median(ours) / median(bareTimes));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Qt chooses its platform plugin while the application object is constructed, so this has to
    // be set before it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application application(argc, argv);
    const QString socket = qEnvironmentVariable("MORVALEN_TEST_POSTGRES");
    if (socket.isEmpty()) {
        std::puts("run beside a cluster: scripts/with-postgres.sh build/bench/server_search_bench");
        return 2;
    }
    run(socket, "Unix socket");
    // The TCP run is optional: without this variable only the socket figures are printed.
    const QString tcp = qEnvironmentVariable("MORVALEN_TEST_POSTGRES_TCP");
    if (!tcp.isEmpty())
        run(tcp, "TCP loopback");
    return 0;
}
