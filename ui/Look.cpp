/*
 * Gives windows a common font, frame, background and position. The font family is shared state:
 * loadWindowFont may replace it and windowFont reads it at each call, so the font should be loaded
 * before windows are dressed.
 */
#include "ui/Look.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QWidget>

namespace morvalen {

namespace {

QString fontFamily = QStringLiteral("Noto Sans Arabic");

}  // namespace

void loadWindowFont(const QString& programFolder) {
    // The folder must end with a separator, since the name is simply appended.
    const QString file = programFolder + QStringLiteral("Fonts/SRA.ttf");
    if (!QFile::exists(file))
        return;
    const int id = QFontDatabase::addApplicationFont(file);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    // A file that is no usable font yields no families, and the default family stays.
    if (!families.isEmpty())
        fontFamily = families.first();
}

QFont windowFont(int pixelSize) {
    QFont font(fontFamily);
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

void dressWindow(QWidget* window, const QString& caption, QSize clientSize, TitleButtons buttons) {
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (buttons == TitleButtons::CloseOnly)
        flags |= Qt::WindowCloseButtonHint;
    // Changing the flags hides a window that is already visible, so dressing belongs before
    // show().
    window->setWindowFlags(flags);
    window->setWindowTitle(caption);
    window->setFixedSize(clientSize);
    window->setFont(windowFont());
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Qt::white);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

void centreOnScreen(QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame includes the title bar, and move() places the frame, so the whole window is
    // centred and not just its client area.
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

QHBoxLayout* centredRow(std::initializer_list<QWidget*> widgets) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QWidget* widget : widgets)
        row->addWidget(widget);
    row->addStretch();
    return row;
}

}  // namespace morvalen
