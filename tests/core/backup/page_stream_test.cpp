/*
 * Tests PageStream, which takes SQLite backup page writes at file offsets and hands the copy on as
 * fixed-size blocks, with the head page kept for last. In these tests, index 0 is SQLite's page 1.
 * Pages are 512 bytes whose bytes come from their index, and kPages gives page 1, two full blocks
 * and three pages more. Each test writes pages in SQLite's order or in a faulty one, calls
 * finishWriting, then drains blocks with next() and appends head(). It checks either the bytes or
 * that failed() and outOfOrder() report the fault.
 */
#include "core/backup/page_stream.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <vector>

using korvena::backup::PageStream;

namespace {

constexpr int kPage = 512;
// Assumes kBlockBytes is a whole number of 512-byte pages.
constexpr int kPagesPerBlock = int(PageStream::kBlockBytes / kPage);
// Page 1, two whole blocks and a short third one.
constexpr int kPages = 1 + 2 * kPagesPerBlock + 3;

QByteArray pageBytes(int page, char salt = 0)
{
    // Fills the page with one byte value; the page/256 term keeps pages 256 apart distinct, e.g.
    // page 256 gives 1792 + 1 = 1793, which is byte 1 rather than page 0's byte 0. Salt marks a
    // rewrite.
    return QByteArray(kPage, char(page * 7 + page / 256 + salt));
}

int writePage(PageStream &stream, int page, char salt = 0)
{
    const QByteArray bytes = pageBytes(page, salt);
    // Offset is page × 512 in 64 bits, e.g. page 3 at byte 1536.
    return stream.write(bytes.constData(), kPage, qint64(page) * kPage);
}

// Every page but page 1, in order, then page 1: what SQLite's backup does.
std::vector<int> asSqliteWrites()
{
    std::vector<int> order;
    for (int page = 1; page < kPages; ++page)
        order.push_back(page);
    order.push_back(0);
    return order;
}

// The bytes the stream hands on: the blocks, then the head.
QByteArray drain(PageStream &stream)
{
    QByteArray out;
    QByteArrayView block;
    while (stream.next(&block))
        out.append(block);
    // An empty result on failure lets tests compare against QByteArray(). The head goes after the
    // blocks, matching expectedBytes.
    return stream.failed() ? QByteArray() : out + stream.head();
}

// Pages 1 to kPages−1 in order, then page 0. The callback lets a test change the content of single
// pages.
QByteArray expectedBytes(const std::function<QByteArray(int)> &page = [](int p) { return pageBytes(p); })
{
    QByteArray out;
    for (int p = 1; p < kPages; ++p)
        out += page(p);
    return out + page(0);
}

TEST(PageStreamTest, HandsEachBlockOnAsSoonAsItsPagesAreWrittenAndThePageOneLast)
{
    for (const bool asCopied : { true, false }) {
        SCOPED_TRACE(asCopied);
        PageStream stream(qint64(kPages) * kPage, kPage, asCopied);
        // The held-back head is exactly one page.
        EXPECT_EQ(stream.headBytes(), kPage);
        const std::vector<int> order = asSqliteWrites();
        // The first block, its pages in any order: it goes on before the copy has ended.
        for (int i = kPagesPerBlock; i >= 1; --i)
            ASSERT_EQ(writePage(stream, i), SQLITE_OK);
        QByteArray handed;
        // Only a stream built with asCopied true gives out a full block before finishWriting.
        if (asCopied) {
            QByteArrayView block;
            ASSERT_TRUE(stream.next(&block));
            EXPECT_EQ(block.size(), PageStream::kBlockBytes);
            handed = block.toByteArray();
        }
        // Carries on from order index kPagesPerBlock, which is page kPagesPerBlock + 1, through to
        // page 0 last.
        for (std::size_t i = std::size_t(kPagesPerBlock); i < order.size(); ++i)
            ASSERT_EQ(writePage(stream, order[i]), SQLITE_OK);
        stream.finishWriting(true);
        EXPECT_EQ(handed + drain(stream), expectedBytes());
        EXPECT_FALSE(stream.outOfOrder());
    }
}

TEST(PageStreamTest, APageWrittenAgainAfterItsBlockWentOnBreaksTheStreamButNotTheWholeCopy)
{
    PageStream streamed(qint64(kPages) * kPage, kPage, true);
    for (int page = 1; page <= kPagesPerBlock; ++page)
        ASSERT_EQ(writePage(streamed, page), SQLITE_OK);
    QByteArrayView block;
    ASSERT_TRUE(streamed.next(&block));
    // The first block already went on, so rewriting its page is refused, and so is reading it
    // back.
    EXPECT_NE(writePage(streamed, 1, 1), SQLITE_OK);
    char back[kPage];
    EXPECT_NE(streamed.read(back, kPage, kPage), SQLITE_OK);
    EXPECT_TRUE(streamed.outOfOrder());
    EXPECT_FALSE(streamed.next(&block));
    EXPECT_TRUE(streamed.failed());

    // Kept whole until the copy ends, the same writes make the file as last written.
    PageStream whole(qint64(kPages) * kPage, kPage, false);
    for (const int page : asSqliteWrites())
        ASSERT_EQ(writePage(whole, page), SQLITE_OK);
    // Without streaming, a rewrite after the whole copy is accepted; the read and drained bytes
    // show the latest content.
    ASSERT_EQ(writePage(whole, 1, 1), SQLITE_OK);
    ASSERT_EQ(whole.read(back, kPage, kPage), SQLITE_OK);
    EXPECT_EQ(QByteArray(back, kPage), pageBytes(1, 1));
    whole.finishWriting(true);
    EXPECT_EQ(drain(whole), expectedBytes([](int p) { return pageBytes(p, p == 1 ? 1 : 0); }));
    EXPECT_FALSE(whole.outOfOrder());
}

struct Misstep {
    const char *name;
    std::function<void(PageStream &)> writes;
    bool outOfOrder;
    // The memory cap defaults to 256 blocks; one misstep lowers it to two.
    qint64 maxBuffered = 256 * PageStream::kBlockBytes;
};

// Copies the stream cannot hand on: some are out of order (the whole copy would take them), the
// others are not a whole copy at all.
const Misstep missteps[] = {
    { "page of a later block while the first waits for its pages and memory is full",
        [](PageStream &s) {
            // Page 1 leaves the first block incomplete, and page 1 + kPagesPerBlock opens a second
            // block. The third block's page would go past the two-block cap, so it is refused.
            EXPECT_EQ(writePage(s, 1), SQLITE_OK);
            EXPECT_EQ(writePage(s, 1 + kPagesPerBlock), SQLITE_OK);
            EXPECT_NE(writePage(s, 1 + 2 * kPagesPerBlock), SQLITE_OK);
        },
        true, 2 * PageStream::kBlockBytes },
    { "file shrinks",
        [](PageStream &s) {
            EXPECT_EQ(writePage(s, 0), SQLITE_OK);
            EXPECT_EQ(writePage(s, 1), SQLITE_OK);
            // Shrinking the file to one page is refused, and counts as out of order.
            EXPECT_NE(s.truncate(kPage), SQLITE_OK);
        },
        true },
    { "half a page",
        [](PageStream &s) { EXPECT_NE(s.write(pageBytes(1).constData(), kPage / 2, kPage), SQLITE_OK); },
        true },
    { "beyond the source's size", [](PageStream &s) { EXPECT_NE(writePage(s, kPages), SQLITE_OK); }, true },
    { "a page never written",
        [](PageStream &s) {
            // Skipping page kPagesPerBlock + 5 leaves its block short. This is not out of order,
            // just not a whole copy.
            for (const int page : asSqliteWrites())
                if (page != kPagesPerBlock + 5)
                    EXPECT_EQ(writePage(s, page), SQLITE_OK);
        },
        false },
    { "page 1 never written",
        [](PageStream &s) {
            // Index 0, the head, never arrives.
            for (int page = 1; page < kPages; ++page)
                EXPECT_EQ(writePage(s, page), SQLITE_OK);
        },
        false },
};

// Every misstep must end with no bytes, including no head, and with the matching outOfOrder value.
TEST(PageStreamTest, ACopyItCannotHandOnFailsInsteadOfPassingOnWrongBytes)
{
    for (const Misstep &misstep : missteps) {
        SCOPED_TRACE(misstep.name);
        PageStream stream(qint64(kPages) * kPage, kPage, true, misstep.maxBuffered);
        misstep.writes(stream);
        stream.finishWriting(true);
        EXPECT_EQ(drain(stream), QByteArray());
        EXPECT_TRUE(stream.failed());
        EXPECT_EQ(stream.outOfOrder(), misstep.outOfOrder);
        EXPECT_EQ(stream.head(), QByteArray());
    }
}

} // namespace
