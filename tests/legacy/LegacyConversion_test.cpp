/*
 * Runs the conversion of a legacy archive from end to end and checks what is left on disk. A
 * successful conversion puts the new archive at the old path and keeps the legacy file under a
 * free name; a failed one must leave the folder as it was. Failures are provoked with cut and
 * bit-flipped copies and with a limit on file size that the started processes inherit.
 */
#include "legacy/LegacyConversion.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <QDir>
#include <QTemporaryDir>
#include <csignal>
#include <random>

#include "database/ArchiveFile.h"
#include "legacy/ArchiveConversion.h"
#include "support/ConversionSupport.h"
#include "support/FirstVersionArchive.h"
#include "tests/legacy/JetContent.h"

using namespace morvalen;

using namespace jetcontent;

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// While it lives, no process started from this one may write files larger than `bytes`, as on a
// nearly full disk; writing beyond fails instead of raising a signal.
class FileSizeLimit {
public:
    // Lowers only the soft limit. The hard limit stays, so an ordinary process may raise the soft
    // one again in the destructor.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
        // An ignored signal stays ignored across fork and exec, as the limit itself does, so a
        // child's write beyond the limit returns an error instead of killing it.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        // The limit is lifted before the signal handler returns, so no write in between can raise
        // the signal.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

class LegacyConversionTest : public ::testing::Test {
protected:
    // Sorted by name, so that tests can compare the whole list and notice a working file left
    // behind.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir dir;
    // Has to be declared before the conversion, which is constructed with it, as members are
    // initialised in order of declaration.
    RecordingProgressWindow window;
    LegacyConversion conversion{builtTool(), window};
};

}  // namespace

TEST_F(LegacyConversionTest, ConvertsInPlaceAndKeepsTheLegacyFileUnderAFreeName) {
    const QString path = dir.filePath(u"database.mdb"_qs);
    QFile::copy(fixturePath(u"archive-jet4.mdb"_qs), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // Takes the first name the conversion would choose, which forces it on to
    // "database-old-2.mdb".
    writeFile(dir.filePath(u"database-old.mdb"_qs), "kept from before");
    const QByteArray legacyBytes = fileBytes(path);

    // convert returns the path under which the legacy file is kept; the path passed in then holds
    // the new archive.
    EXPECT_EQ(conversion.convert(path, u"sara1400"_qs), dir.filePath(u"database-old-2.mdb"_qs));
    EXPECT_EQ(archiveKindOf(path), ArchiveKind::Sqlite);
    EXPECT_EQ(fileBytes(dir.filePath(u"database-old-2.mdb"_qs)), legacyBytes);
    EXPECT_EQ(fileBytes(dir.filePath(u"database-old.mdb"_qs)), "kept from before");
    EXPECT_EQ(files(), (QStringList{u"database-old-2.mdb"_qs, u"database-old.mdb"_qs, u"database.mdb"_qs}));
    EXPECT_EQ(window.shown, 1);
    // Progress may stand still but never go back, and it has to end exactly at the maximum.
    EXPECT_TRUE(std::is_sorted(window.positions.begin(), window.positions.end()));
    EXPECT_EQ(window.positions.back(), window.maximum);
    // Every record has its preview, but those whose blob is missing or holds no picture.
    EXPECT_EQ(archiveColumn(path,
                            u"select ID from Image_info where ID not in "
                            "(select ID from Picture_preview) order by ID"_qs),
              (QStringList{u"5"_qs, u"7"_qs}));
    // Exactly two records lack a preview, so the counts must differ by 2. A preview without a
    // record, or a second one for the same record, would break this although the query above still
    // passed.
    EXPECT_EQ(archiveColumn(path, u"select count(*) from Picture_preview"_qs),
              archiveColumn(path, u"select count(*) - 2 from Image_info"_qs));

    // The suffix goes before the last extension, whose letter case is kept; a name without an
    // extension gets ".mdb".
    EXPECT_EQ(keptLegacyName(dir.filePath(u"shop.v2.MDB"_qs)), dir.filePath(u"shop.v2-old.MDB"_qs));
    EXPECT_EQ(keptLegacyName(dir.filePath(u"shop"_qs)), dir.filePath(u"shop-old.mdb"_qs));
}

TEST_F(LegacyConversionTest, ChecksTheLegacyPasswordInAChildProcess) {
    const QString path = copyFixture(dir, u"archive-jet4.mdb"_qs);
    // Blanks around the typed password are ignored, but one inside it makes it wrong.
    EXPECT_EQ(conversion.checkPassword(path, u" sara1400 "_qs), LegacyLogin::Accepted);
    EXPECT_EQ(conversion.checkPassword(path, u"sara 1400"_qs), LegacyLogin::Refused);
    // A file that cannot be read is a failure and must not look like a wrong password.
    EXPECT_THROW(conversion.checkPassword(dir.filePath(u"missing.mdb"_qs), u"sara1400"_qs), ConversionFailed);
    EXPECT_EQ(files(), QStringList{u"archive-jet4.mdb"_qs});
}

TEST_F(LegacyConversionTest, DamageOrAFullDiskLeavesTheLegacyFileAsItWas) {
    const QByteArray bytes = fileBytes(fixturePath(u"archive-jet4.mdb"_qs));
    const QString path = dir.filePath(u"database.mdb"_qs);
    struct Copy {
        QByteArray bytes;
        // When false, either ending is allowed, as long as the legacy bytes survive.
        bool mustBeRefused;
    };
    std::vector<Copy> copies;
    for (const qsizetype cut : {qsizetype(4096), qsizetype(4096 * 20), bytes.size() / 2, bytes.size() - 4096})
        copies.push_back({bytes.left(cut), true});
    std::mt19937 generator(1400);
    for (int copy = 0; copy < 12; ++copy) {
        QByteArray flipped = bytes;
        // Flips eight bits at random places; the fixed seed gives the same copies on every run.
        for (int flip = 0; flip < 8; ++flip)
            flipped[qsizetype(generator() % bytes.size())] ^= char(1 << generator() % 8);
        copies.push_back({flipped, false});
    }

    for (size_t i = 0; i < copies.size(); ++i) {
        writeFile(path, copies[i].bytes);
        try {
            const QString kept = conversion.convert(path, u"sara1400"_qs);
            // Flipped bits where nothing is read, or in a value, go unnoticed: the legacy file is kept.
            EXPECT_FALSE(copies[i].mustBeRefused) << "copy " << i;
            EXPECT_EQ(fileBytes(kept), copies[i].bytes) << "copy " << i;
            // Clears the kept file so that the next copy finds its free name unused and the folder
            // list stays exact.
            QFile::remove(kept);
        } catch (const ConversionFailed&) {
            // After a failure the copy must still be at its own path, with no half-written archive
            // beside it.
            EXPECT_EQ(fileBytes(path), copies[i].bytes) << "copy " << i;
            EXPECT_EQ(files(), QStringList{u"database.mdb"_qs}) << "copy " << i;
        }
        QFile::remove(path);
    }

    // Written before the limit applies, since the file itself is larger than 40000 bytes. It is
    // undamaged, so the failure below comes from the limit.
    writeFile(path, bytes);
    {
        // The block ends the limit before the file is read back and compared.
        const FileSizeLimit nearlyFull(40000);
        EXPECT_THROW(conversion.convert(path, u"sara1400"_qs), ConversionFailed);
    }
    EXPECT_EQ(fileBytes(path), bytes);
    EXPECT_EQ(files(), QStringList{u"database.mdb"_qs});
}
