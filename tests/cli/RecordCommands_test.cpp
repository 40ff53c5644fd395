#include <gtest/gtest.h>

#include "support/ArchiveContent.h"
#include "support/Cli.h"
#include "support/EngineArchive.h"

using namespace morvalen;

namespace {

class RecordCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { fillArchive(archive.name(), QStringLiteral("shop")); }

    EngineArchive archive{Engine::Sqlite};
};

}  // namespace

TEST_F(RecordCommandsTest, MoveAndMergeSayWhatTheyDid) {
    const CliRun move = cli({u"move-picture"_qs, archive.name(), u"1"_qs, u"3"_qs});
    EXPECT_EQ(move.status, 0) << move.errors.toStdString();
    EXPECT_EQ(move.output, u"moved picture 1 to customer 3\n"_qs);

    const CliRun merge = cli({u"merge-customers"_qs, archive.name(), u"3"_qs, u"2"_qs});
    EXPECT_EQ(merge.status, 0) << merge.errors.toStdString();
    EXPECT_EQ(merge.output,
              u"merged customer 3 into customer 2: moved 1 pictures and deleted customer 3\n"_qs);

    const std::map<QString, Rows> content = contentOf(archive.name());
    EXPECT_EQ(content.at(u"Customer"_qs).size(), 5u);
    for (const QVariantList& record : content.at(u"Image_info"_qs))
        EXPECT_EQ(record[1], qint64(2));
}

TEST_F(RecordCommandsTest, WrongUseAndMissingRecordsChangeNothing) {
    const struct {
        QStringList args;
        int status;
    } cases[] = {
        {{u"move-picture"_qs, archive.name(), u"1"_qs}, 2},
        {{u"move-picture"_qs, archive.name(), u"one"_qs, u"2"_qs}, 2},
        {{u"merge-customers"_qs, archive.name(), u"1"_qs, u"-2"_qs}, 2},
        {{u"move-picture"_qs, archive.name(), u"99"_qs, u"2"_qs}, 1},
        {{u"merge-customers"_qs, archive.name(), u"1"_qs, u"99"_qs}, 1},
        {{u"merge-customers"_qs, archive.name(), u"1"_qs, u"1"_qs}, 1},
    };
    const std::map<QString, Rows> before = contentOf(archive.name());
    for (const auto& test : cases) {
        SCOPED_TRACE(test.args.join(u' ').toStdString());

        const CliRun run = cli(test.args);

        EXPECT_EQ(run.status, test.status);
        EXPECT_FALSE(run.errors.isEmpty());
        EXPECT_EQ(contentOf(archive.name()), before);
    }
}
