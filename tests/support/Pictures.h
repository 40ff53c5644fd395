#pragma once

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QStringList>

#include "database/Statement.h"
#include "database/UnitDM.h"
#include "database/YearTables.h"
#include "pictures/PictureBlob.h"

using namespace morvalen;

// Pictures in a real archive, as the picture windows find and leave them.

inline QImage plainPicture(QColor colour, QSize size = QSize(64, 48)) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// The same pixels, whatever the pixel format.
inline bool samePicture(const QImage& a, const QImage& b) {
    return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

// Whether a picture decoded from a JPEG shows the colour at a point, give or take the encoding's loss.
inline bool looksLike(const QImage& picture, QColor colour, QPoint at = QPoint(5, 5)) {
    if (picture.isNull())
        return false;
    const QColor shown = picture.pixelColor(at);
    return qAbs(shown.red() - colour.red()) < 8 && qAbs(shown.green() - colour.green()) < 8 &&
           qAbs(shown.blue() - colour.blue()) < 8;
}

// The first column of every row of a statement, as text.
inline QStringList column(TDM& dm, const QString& sql) {
    Statement statement(dm.ADOConnection1, sql);
    QStringList values;
    while (statement.step())
        values << statement.value(0).toString();
    return values;
}

inline bool tableExists(TDM& dm, const QString& table) {
    return !column(dm, QStringLiteral("select name from sqlite_master where type='table' and name='") +
                           table + QLatin1Char('\''))
                .isEmpty();
}

// The picture stored for a record in a yearly table; null when there is none.
inline QImage storedPicture(TDM& dm, const QString& table, qint32 ID) {
    return PictureBlob::read(ReadPictureBlob(dm.ADOConnection1, table, ID)).value_or(QImage());
}

// The bytes of a picture file holding the picture.
inline QByteArray pictureFileOf(const QImage& picture, const char* format = "png") {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

// The blob of a picture filed from a PNG file of it, as the editor files pictures.
inline QByteArray originalBlob(const QImage& picture) {
    return PictureBlob::writeOriginal(pictureFileOf(picture), picture.size());
}

// Files a picture as the editor does; returns the record's ID.
inline qint32 filePicture(TDM& dm, qint32 customer, const QString& DDate, const QString& tableName,
                          const QString& description, const QImage& picture) {
    return addPicture(dm.ADOConnection1, {customer, DDate, tableName, description, originalBlob(picture)});
}

// The customer's pictures in the shared list, as the picture list window opens it.
inline void listPictures(TDM& dm, qint32 customer) {
    Query& list = dm.Query_imageinfo;
    list.Close();
    list.SQL.clear();
    list.SQL << QStringLiteral("select * from Image_info where radif_customer=:P1 Order By id");
    list.setParameter(QStringLiteral("P1"), customer);
    list.Open();
}

// The first value of a JPEG file's first quantisation table: 1 at quality 100, 6 at quality 80.
inline int jpegQuantisation(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray data = file.readAll();
    const qsizetype table = data.indexOf("\xFF\xDB");
    return table < 0 ? -1 : quint8(data[table + 5]);
}
