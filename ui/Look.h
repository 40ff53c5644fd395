#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <initializer_list>

class QHBoxLayout;
class QWidget;

namespace morvalen {

// The window font: "S R A" from the program folder's Fonts/SRA.ttf when present, else Noto Sans Arabic.
// Registers the font for this process; call once at start-up.
void loadWindowFont(const QString& programFolder);
QFont windowFont(int pixelSize = 16);

enum class TitleButtons { None, CloseOnly };

// The look every window shares: the caption, a fixed client area, a title bar without buttons (or
// with only the close button), a white background, the window font.
void dressWindow(QWidget* window, const QString& caption, QSize clientSize,
                 TitleButtons buttons = TitleButtons::None);
void centreOnScreen(QWidget* window);
// A row that keeps its widgets together in the middle, as the buttons under a window's fields.
QHBoxLayout* centredRow(std::initializer_list<QWidget*> widgets);

}  // namespace morvalen
