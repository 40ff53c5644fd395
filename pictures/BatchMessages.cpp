/*
 * Builds the operator's texts for a batch of pictures being filed: one for the file in progress
 * and one when the batch ends. The closing text is gathered as a list of lines, in which each
 * skipped file gets the wording of its reason.
 */
#include "pictures/BatchMessages.h"

#include <QFileInfo>
#include <QStringList>

namespace morvalen {

QString filingText(const QString& path, int number, int count) {
    // The file name goes in last, since a name that itself holds %1 or %2 would otherwise take the
    // place of a number.
    return QStringLiteral("ذخيره عکس %1 از %2: %3").arg(number).arg(count).arg(QFileInfo(path).fileName());
}

QString skipText(SkipReason reason) {
    switch (reason) {
        case SkipReason::Unreadable:
            return QStringLiteral("فايل قابل خواندن نيست");
        case SkipReason::TooLarge:
            return QStringLiteral("حجم عکس بيش از حد مجاز است");
        case SkipReason::NotAPicture:
            return QStringLiteral("فايل عکس معتبر نيست");
        case SkipReason::Duplicate:
            return QStringLiteral("اين عکس قبلا براي اين مشتري ثبت شده است");
        case SkipReason::CustomerGone:
            return QStringLiteral("اين مشتري ديگر وجود ندارد");
        // Leaves the switch for the general failure text, which also answers a value that matches
        // no case.
        case SkipReason::NotFiled:
            break;
    }
    return QStringLiteral("خطا در ذخيره سازي");
}

QString outcomeText(const BatchOutcome& outcome) {
    QStringList lines{QStringLiteral("%1 عکس ذخيره شد").arg(outcome.filed.size())};
    if (outcome.stopped)
        lines << QStringLiteral("ذخيره عکسها متوقف شد");
    if (!outcome.skipped.isEmpty())
        lines << QStringLiteral("عکسهاي زير ذخيره نشدند:");
    for (const SkippedFile& file : outcome.skipped)
        lines << QFileInfo(file.path).fileName() + QStringLiteral(": ") + skipText(file.reason);
    return lines.join(u'\n');
}

}  // namespace morvalen
