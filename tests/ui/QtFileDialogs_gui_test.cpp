#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <functional>

#include "pictures/PictureFile.h"
#include "ui/QtFileDialogs.h"

using namespace morvalen;

namespace {

// The filters that the real dialog shows while `open` runs it; the dialog is then cancelled.
QStringList filtersShownBy(const std::function<void()>& open) {
    QStringList shown;
    bool seen = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        seen = true;
        shown = dialog->nameFilters();
        dialog->reject();
    });
    poll.start();
    open();
    EXPECT_TRUE(seen);
    return shown;
}

}  // namespace

// Every filter the program passes: the archive's, in the "description|pattern" form, and the
// pictures', already in Qt's form.
TEST(QtFileDialogs, ShowEveryFilterTheProgramPasses) {
    QtFileDialogs dialogs;
    EXPECT_EQ(filtersShownBy([&] { dialogs.openFile(QStringLiteral("*.mdb|*.mdb"), QString()); }),
              QStringList(QStringLiteral("*.mdb (*.mdb)")));

    const QString pictures = PictureFile::openDialogFilter();
    const QStringList opened = filtersShownBy([&] { dialogs.openFile(pictures, QString()); });
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), pictures);
    EXPECT_TRUE(opened.first().contains(QStringLiteral("*.jpg")));

    const QStringList saved = filtersShownBy([&] { dialogs.saveFile(PictureFile::saveDialogFilter()); });
    EXPECT_EQ(saved, PictureFile::saveDialogFilter().split(QStringLiteral(";;")));
    EXPECT_EQ(saved.mid(0, 2),
              (QStringList{QStringLiteral("JPEG (*.jpg *.jpeg *.jpe)"), QStringLiteral("PNG (*.png)")}));
}
