#pragma once

#include <QString>

namespace morvalen {

// The texts the online update shows.
namespace UpdateTexts {

// Window title while the package downloads; it stays there when the update fails.
inline const QString downloadTitle =
    QStringLiteral("در حال دانلود برای آپدیت نرم افزار لطفا منتظر بمانید...");
// The About window's own title, put back before the hand-over.
inline const QString aboutTitle = QStringLiteral("نرم افزار مورالن");
// Asked when the server holds another version.
inline const QString updateQuestion =
    QStringLiteral("نسخه نرم افزار قديمي ميباشد آيا ميخواهيد بروز رساني انجام شود؟");
// Shown once the new files are unpacked, before the program ends.
inline const QString runAgainMessage = QStringLiteral("لطفا برنامه را  دوباره اجرا نماييد");
// Shown at start while the update script's copy has failed and is not yet mended.
inline const QString unfinishedUpdateMessage =
    QStringLiteral("بروزرسانی نرم افزار کامل نشد. لطفا با پشتیبانی تماس بگیرید");

}  // namespace UpdateTexts

}  // namespace morvalen
