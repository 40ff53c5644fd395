#pragma once

#include <QAbstractButton>
#include <QObject>
#include <initializer_list>
#include <utility>

#include "ui/ErrorHandler.h"
#include "ui/Icons.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace morvalen {

// A push button with its command's icon and caption, named as its control.
QPushButton* commandButton(QWidget* parent, const char* name, CommandIcon icon, const QString& caption);

// A field dialog's layout: the box of its fields over its two buttons, centred. Enter in a field moves
// on to the next field, so neither button takes Enter for its own.
void layOutFieldDialog(QWidget* window, QWidget* fields, QPushButton* first, QPushButton* second);

// A window's top row, right to left: the field's label, the field taking the free width, then the
// command buttons.
QHBoxLayout* commandRow(QLabel* label, QLineEdit* field, std::initializer_list<QToolButton*> buttons);

// Each button's click runs the window's handler through the error guard.
template <typename Window>
void connectClicks(Window* window,
                   std::initializer_list<std::pair<QAbstractButton*, void (Window::*)()>> clicks) {
    for (const auto& [button, handler] : clicks)
        QObject::connect(button, &QAbstractButton::clicked, window,
                         [window, method = handler] { guarded([&] { (window->*method)(); }); });
}

}  // namespace morvalen
