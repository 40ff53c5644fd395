// A restore reads whatever file sits at a volume's root: any bytes must be refused cleanly or give
// exactly what zlib itself makes of one complete stream that fills the whole file.

#include <zlib.h>
#include <QBuffer>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "backup/BackupFile.h"

using namespace morvalen;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QBuffer source;
    source.setData(reinterpret_cast<const char*>(data), qsizetype(size));
    source.open(QIODevice::ReadOnly);
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    try {
        DecompressStream(
            source, target, [](qint64, qint64) {}, [](qint64) {});
    } catch (const BackupError&) {
        return 0;
    }
    const QByteArray& output = target.data();
    std::vector<Bytef> expected(size_t(output.size()) + 1);
    uLongf expectedSize = uLongf(expected.size());
    uLong consumed = uLong(size);
    if (uncompress2(expected.data(), &expectedSize, data, &consumed) != Z_OK || consumed != size ||
        expectedSize != uLongf(output.size()) ||
        QByteArray(reinterpret_cast<const char*>(expected.data()), qsizetype(expectedSize)) != output)
        std::abort();
    return 0;
}
