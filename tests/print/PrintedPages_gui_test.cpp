#include <gtest/gtest.h>

#include <QFont>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>

#include "print/ContactSheet.h"
#include "print/PrintedPage.h"
#include "print/PrintedPicture.h"
#include "support/PdfPages.h"
#include "support/Pictures.h"

using namespace morvalen;

namespace {

constexpr int kDotsPerInch = 50;

const QColor kColours[] = {Qt::red, Qt::green, Qt::blue, Qt::magenta, Qt::cyan, Qt::yellow};

QFont windowFamily() {
    return QFont(u"Noto Sans Arabic"_qs);
}

// Where a flat colour lies on a page drawn from the PDF: the box of the pixels near it.
QRect boxOf(const QImage& page, QColor colour) {
    QRect box;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (looksLike(page, colour, QPoint(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Whether anything dark, as text is, lies in the area of the page.
bool hasInk(const QImage& page, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (page.valid(x, y) && qGray(page.pixel(x, y)) < 100)
                return true;
    return false;
}

const SheetHeader kHeader{u"مريم رضايي"_qs, u"1403/05/12"_qs};

QList<SheetPicture> sheetOf(int count) {
    QList<SheetPicture> pictures;
    for (int i = 0; i < count; ++i)
        pictures.append({pictureFileOf(plainPicture(kColours[i % 6], QSize(640, 480)), "jpeg"),
                         u"1402/01/%1"_qs.arg(i + 1, 2, 10, QLatin1Char('0')),
                         u"عکس شماره %1"_qs.arg(i + 1)});
    return pictures;
}

class PrintedPagesTest : public ::testing::Test {
protected:
    QString pdf(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

}  // namespace

// Through a real printer writing PDF: the pictures run right to left from the top, each above its
// caption, under a header that names the customer and the day.
TEST_F(PrintedPagesTest, AContactSheetPutsPicturesRightToLeftAboveTheirCaptions) {
    const QString file = pdf(u"sheet.pdf"_qs);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    PrintedPage::setUp(printer, QPageSize::A4);

    ASSERT_EQ(printContactSheet(printer, kHeader, sheetOf(6), windowFamily()), 1);

    const QImage page = pdfPage(file, 1, kDotsPerInch);
    ASSERT_FALSE(page.isNull());
    const QRect first = boxOf(page, kColours[0]);
    const QRect second = boxOf(page, kColours[1]);
    const QRect fourth = boxOf(page, kColours[3]);
    const QRect fifth = boxOf(page, kColours[4]);
    for (const QRect& box : {first, second, fourth, fifth})
        ASSERT_GT(box.width(), 40);
    EXPECT_GT(first.left(), page.width() * 3 / 4 - 10);
    EXPECT_GT(first.left(), second.right());
    EXPECT_EQ(first.top(), second.top());
    EXPECT_LT(fourth.right(), page.width() / 4 + 10);
    EXPECT_GT(fifth.top(), first.bottom());
    EXPECT_EQ(fifth.left(), first.left());
    // Captions under the pictures, the header above them, nothing between the rows' pictures and captions
    // of another column.
    EXPECT_TRUE(hasInk(page, QRect(first.left(), first.bottom() + 2, first.width(), 12)));
    EXPECT_TRUE(hasInk(page, QRect(first.left(), 0, page.width() - first.left(), first.top() - 4)));

    const QString text = pdfText(file);
    for (const QString& expected : {kHeader.customerName, kHeader.today, u"1402/01/01"_qs, u"عکس شماره 6"_qs})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in\n" << text.toStdString();
}

// A long sheet runs on over pages, each with the header, the last picture on the last page.
TEST_F(PrintedPagesTest, ALongContactSheetRunsOnOverPages) {
    const QString file = pdf(u"long.pdf"_qs);
    QPdfWriter writer(file);
    PrintedPage::setUp(writer, QPageSize::A4);

    const int pages = printContactSheet(writer, kHeader, sheetOf(61), windowFamily());

    EXPECT_GE(pages, 3);
    EXPECT_EQ(pdfPageCount(file), pages);
    const QString last = pdfText(file, pages);
    EXPECT_TRUE(last.contains(u"عکس شماره 61"_qs)) << last.toStdString();
    EXPECT_TRUE(last.contains(kHeader.customerName)) << last.toStdString();
}

TEST_F(PrintedPagesTest, ThePaperIsTheOneSet) {
    const struct {
        QPageSize::PageSizeId size;
        const char* named;
    } cases[] = {{QPageSize::A4, "(A4)"}, {QPageSize::A5, "(A5)"}, {QPageSize::Letter, "(letter)"}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.named);
        const QString file = pdf(u"paper.pdf"_qs);
        {
            QPdfWriter writer(file);
            PrintedPage::setUp(writer, test.size);
            ASSERT_EQ(printContactSheet(writer, kHeader, sheetOf(1), windowFamily()), 1);
        }

        EXPECT_TRUE(popplerOutput(u"pdfinfo"_qs, {file}).contains(QLatin1String(test.named)));
    }
}

// One picture fitted to the page's width above its caption: the customer, the date and the description.
TEST_F(PrintedPagesTest, APictureFillsThePageAboveItsCaption) {
    const QString file = pdf(u"picture.pdf"_qs);
    QPdfWriter writer(file);
    PrintedPage::setUp(writer, QPageSize::A4);

    ASSERT_TRUE(printPicture(writer, plainPicture(Qt::red, QSize(1600, 800)),
                             {kHeader.customerName, u"1402/11/30"_qs, u"پس از دو جلسه"_qs}, windowFamily()));

    const QImage page = pdfPage(file, 1, kDotsPerInch);
    const QRect picture = boxOf(page, Qt::red);
    const int margin = qRound(12 / 25.4 * kDotsPerInch);
    EXPECT_NEAR(picture.left(), margin, 2);
    EXPECT_NEAR(picture.right(), page.width() - margin, 2);
    EXPECT_NEAR(picture.height() * 2, picture.width(), 4);
    EXPECT_TRUE(
        hasInk(page, QRect(0, picture.bottom() + 2, page.width(), page.height() - picture.bottom() - 2)));
    const QString text = pdfText(file);
    for (const QString& expected : {kHeader.customerName, u"1402/11/30"_qs, u"پس از دو جلسه"_qs})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in\n" << text.toStdString();
}
