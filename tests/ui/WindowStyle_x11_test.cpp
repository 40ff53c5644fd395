#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>

// On X, the platform's style would put icons on the Yes and No buttons, which pushes their captions aside.
TEST(WindowStyleOnX11, QuestionButtonsCarryNoIcons) {
    QMessageBox box(QMessageBox::Warning, QString(), QStringLiteral("?"), QMessageBox::Yes | QMessageBox::No);
    for (QAbstractButton* button : box.buttons())
        EXPECT_TRUE(button->icon().isNull()) << button->text().toStdString();
}
