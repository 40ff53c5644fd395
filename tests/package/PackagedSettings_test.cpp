/*
 * Holds the packaged settings file and the program's built-in settings to each other. One test
 * strips the comment marks, loads the result through SystemSettings::load and compares it field by
 * field with a default-constructed SystemSettings, then loads the untouched text as well. The
 * other collects the section and key names from the text and looks up each entry of
 * SystemSettings::keys() among them.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "session/SystemSettings.h"

using namespace morvalen;

namespace {

// The settings file that the package installs in /etc/morvalen.
QString packagedSettings() {
    // A file that does not open gives empty text and a recorded failure, and the tests then fail
    // on their own checks too.
    QFile file(QStringLiteral(MORVALEN_REPOSITORY_FIXTURES "/../../packaging/morvalen.ini"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
}

// SystemSettings::load takes a folder, so the text goes into a temporary one under the expected
// file name. The file is closed first so that its buffered bytes are on disk when load reads them.
SystemSettings loadText(const QString& text) {
    QTemporaryDir folder;
    QFile file(folder.filePath(SystemSettings::fileName()));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    file.close();
    return SystemSettings::load(folder.path() + QLatin1Char('/'));
}

}  // namespace

// The file ships every key commented out, with the built-in default as its value: an administrator who
// removes the ";" before a key changes nothing until the value is edited.
TEST(PackagedSettings, EveryCommentedValueIsTheBuiltInDefault) {
    const QString text = packagedSettings();
    // replace() edits in place, hence the copy: the original text is needed again below. A line
    // ";Key=5" becomes "Key=5", while prose such as "; some words" stays a comment.
    const QString uncommented = QString(text).replace(
        QRegularExpression(QStringLiteral("^;(\\w+=)"), QRegularExpression::MultilineOption),
        QStringLiteral("\\1"));
    // Had no line been uncommented, every comparison below would pass by comparing defaults with
    // defaults.
    ASSERT_NE(uncommented, text);

    const SystemSettings defaults;
    const SystemSettings named = loadText(uncommented);
    EXPECT_EQ(named.databasePassword, defaults.databasePassword);
    // Compared as an optional, so a key missing from the file fails here instead of falling back
    // to the default.
    EXPECT_EQ(named.namedScrambleOffset, std::optional<int>(defaults.scrambleOffset()));
    EXPECT_EQ(named.update.server, defaults.update.server);
    EXPECT_EQ(named.update.publicKey, defaults.update.publicKey);
    EXPECT_EQ(named.update.connectTimeoutMs, defaults.update.connectTimeoutMs);
    EXPECT_EQ(named.update.stallTimeoutMs, defaults.update.stallTimeoutMs);
    EXPECT_EQ(named.makerWebAddress, defaults.makerWebAddress);
    EXPECT_EQ(named.creditLine, defaults.creditLine);
    EXPECT_EQ(named.supportLine, defaults.supportLine);
    EXPECT_EQ(named.pageSize, defaults.pageSize);

    const SystemSettings shipped = loadText(text);
    EXPECT_FALSE(shipped.namedScrambleOffset.has_value());
    EXPECT_EQ(shipped.databasePassword, defaults.databasePassword);
}

// An administrator finds every key the program reads in the file, under its section.
TEST(PackagedSettings, NamesEveryKeyTheProgramReads) {
    static const QRegularExpression section(QStringLiteral("^\\[(\\w+)\\]$"));
    // The optional ";" lets a key count whether or not it is commented out.
    static const QRegularExpression key(QStringLiteral("^;?(\\w+)="));
    QStringList named;
    QString current;
    for (const QString& line : packagedSettings().split(u'\n')) {
        if (const QRegularExpressionMatch header = section.match(line); header.hasMatch())
            current = header.captured(1);
        else if (const QRegularExpressionMatch entry = key.match(line); entry.hasMatch())
            named << current + u'/' + entry.captured(1);
    }
    // Names are compared in the form "section/key", so a key listed under the wrong section fails
    // too.
    for (const QString& read : SystemSettings::keys())
        EXPECT_TRUE(named.contains(read)) << read.toStdString();
}
