/*
 * Builds Debian packages and checks that their version is read back from the bytes, and that bytes
 * of another kind raise a runtime_error instead of yielding some version.
 */
#include "update/DebianPackage.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/TestDebianPackage.h"
#include "support/TestZip.h"

using namespace morvalen;

// The version comes from the package's bytes, in every compression that dpkg-deb writes.
TEST(DebianPackage, VersionIsReadFromThePackagesBytes) {
    for (const QString& compression : {u"xz"_qs, u"gzip"_qs, u"zstd"_qs, u"none"_qs}) {
        SCOPED_TRACE(compression.toStdString());
        const QByteArray package = makeDebianPackage(u"1400.09.01"_qs, compression);
        ASSERT_FALSE(package.isEmpty());
        EXPECT_EQ(debianPackageVersion(package), u"1400.09.01"_qs);
    }
}

TEST(DebianPackage, BytesThatAreNoPackageAreRefused) {
    const QByteArray package = makeDebianPackage(u"1400.09.01"_qs);
    ASSERT_FALSE(package.isEmpty());
    // Nothing at all, a package cut off after 200 bytes, a zip that does name a version, and a
    // bare archive signature without members.
    const QByteArray refused[] = {
        {},
        package.left(200),
        makeZip({zipVersion("1400.09.01")}),
        "!<arch>\n",
    };
    for (const QByteArray& bytes : refused)
        EXPECT_THROW(debianPackageVersion(bytes), std::runtime_error) << bytes.size();
}
