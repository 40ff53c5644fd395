/*
 * Small factories that build a window's buttons and layouts around widgets the caller supplies.
 */
#include "ui/CommandButtons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/Look.h"

namespace morvalen {

QPushButton* commandButton(QWidget* parent, const char* name, CommandIcon icon, const QString& caption) {
    auto* button = new QPushButton(commandIcon(icon), caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

void layOutFieldDialog(QWidget* window, QWidget* fields, QPushButton* first, QPushButton* second) {
    // In a QDialog push buttons are auto-default from the start, and Enter in a field would press
    // one of them.
    for (QPushButton* button : {first, second})
        button->setAutoDefault(false);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(fields);
    layout->addLayout(centredRow({first, second}));
}

QHBoxLayout* commandRow(QLabel* label, QLineEdit* field, std::initializer_list<QToolButton*> buttons) {
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(field, 1);
    for (QToolButton* button : buttons)
        row->addWidget(button);
    // The row has no parent yet; the layout it is added to takes ownership.
    return row;
}

}  // namespace morvalen
