#include "compression/ParallelDeflate.h"

#include <gtest/gtest.h>
#include <zlib.h>
#include <QRandomGenerator>
#include <stdexcept>

using namespace morvalen;

namespace {

constexpr qsizetype kChunk = ParallelDeflate::kChunkBytes;

// Words from a small vocabulary between stretches of noise: matches reach back across every chunk
// boundary, so a chunk primed with the wrong bytes inflates to wrong data.
QByteArray wordsAndNoise(qsizetype size) {
    static const char* const words[] = {"picture ", "customer ", "archive ", "1400/07/07 ", "0912 ", "ab"};
    QRandomGenerator random(1400);
    QByteArray data;
    data.reserve(size + 64);
    while (data.size() < size) {
        if (random.bounded(400) == 0) {
            for (int i = 0; i < 300; ++i)
                data.append(char(random.bounded(256)));
        } else {
            data.append(words[random.bounded(6)]);
        }
    }
    data.resize(size);
    return data;
}

// Stretches of noise, the way compressed pictures fill pages, between stretches of words, each from a
// byte to a few pages long: noise and words meet within pieces and chunks and at their edges.
QByteArray pagesOfNoiseAndWords(qsizetype size) {
    const QByteArray words = wordsAndNoise(size);
    QRandomGenerator random(1401);
    QByteArray data;
    data.reserve(size + 20000);
    bool noise = true;
    while (data.size() < size) {
        const int length = 1 + random.bounded(20000);
        for (int i = 0; i < length; ++i)
            data.append(noise ? char(random.bounded(256)) : words[data.size() % words.size()]);
        noise = !noise;
    }
    data.resize(size);
    return data;
}

// One random block over and over, far shorter than the window, so that a chunk compresses to almost
// nothing only with the bytes before it as its dictionary: without, it costs twice zlib's stream. Its
// bytes take 64 values, so that it is not taken for noise and stored.
QByteArray repeatedRandomBlock(qsizetype size) {
    QRandomGenerator random(1402);
    QByteArray block(6000, '\0');
    for (char& byte : block)
        byte = char(random.bounded(64));
    QByteArray data;
    data.reserve(size + block.size());
    while (data.size() < size)
        data.append(block);
    data.resize(size);
    return data;
}

// zlib's own single stream of the data.
QByteArray zlibAlone(const QByteArray& data, int level) {
    QByteArray out(qsizetype(compressBound(uLong(data.size()))), '\0');
    uLongf length = uLongf(out.size());
    compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(data.constData()),
              uLong(data.size()), level);
    out.resize(qsizetype(length));
    return out;
}

QByteArray deflated(const QByteArray& data, int level, int threads) {
    QByteArray stream;
    ParallelDeflate deflate(
        level, [&stream](QByteArrayView bytes) { stream.append(bytes); }, threads);
    // Pieces that do not divide a chunk, as callers write them.
    constexpr qsizetype kPiece = 100000;
    for (qsizetype at = 0; at < data.size(); at += kPiece)
        deflate.write(QByteArrayView(data).sliced(at, std::min(kPiece, data.size() - at)));
    deflate.finish();
    return stream;
}

// zlib's own reader, which checks the header and the Adler-32 at the end; empty when it refuses.
QByteArray uncompressed(const QByteArray& stream, qsizetype size) {
    QByteArray out(size + 1, '\0');
    uLongf length = uLongf(out.size());
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                   reinterpret_cast<const Bytef*>(stream.constData()), uLong(stream.size())) != Z_OK)
        return QByteArray("refused");
    out.resize(qsizetype(length));
    return out;
}

// The header zlib itself writes at a level.
QByteArray zlibHeader(int level) {
    const char byte = 0;
    Bytef out[64];
    uLongf length = sizeof out;
    compress2(out, &length, reinterpret_cast<const Bytef*>(&byte), 1, level);
    return QByteArray(reinterpret_cast<const char*>(out), 2);
}

}  // namespace

TEST(ParallelDeflate, WritesOneZlibStreamThatZlibInflatesToTheInput) {
    const qsizetype sizes[] = {0, 1, kChunk - 1, kChunk, kChunk + 1, 3 * kChunk + 12345};
    for (const auto make : {wordsAndNoise, pagesOfNoiseAndWords, repeatedRandomBlock}) {
        for (int level : {1, Z_DEFAULT_COMPRESSION}) {
            for (qsizetype size : sizes) {
                const QByteArray data = make(size);
                const QByteArray alone = deflated(data, level, 1);
                const QByteArray together = deflated(data, level, 3);
                EXPECT_EQ(together.left(2), zlibHeader(level)) << level << " " << size;
                EXPECT_EQ(uncompressed(together, size), data) << level << " " << size;
                EXPECT_EQ(together, alone)
                    << "the same stream on any number of threads: " << level << " " << size;
                EXPECT_LE(together.size(), zlibAlone(data, level).size() * 101 / 100 + 64)
                    << "compressed as well as zlib alone: " << level << " " << size;
            }
        }
    }
}

TEST(ParallelDeflate, ASinkThatFailsEndsTheStreamWithItsError) {
    const QByteArray data = wordsAndNoise(6 * kChunk);
    for (int callsBeforeFailure : {0, 1, 3, 6}) {
        int calls = 0;
        auto failing = [&](QByteArrayView) {
            if (calls++ == callsBeforeFailure)
                throw std::runtime_error("disk full");
        };
        EXPECT_THROW(
            {
                ParallelDeflate deflate(1, failing, 2);
                deflate.write(data);
                deflate.finish();
            },
            std::runtime_error)
            << callsBeforeFailure;
        EXPECT_EQ(calls, callsBeforeFailure + 1) << "nothing handed on after the failure";
    }
}
