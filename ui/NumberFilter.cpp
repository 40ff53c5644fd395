#include "ui/NumberFilter.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace morvalen {

namespace {

// A press with Ctrl or Ctrl+Shift is a command to the field (copy, paste, undo, ...), even where the
// layout gives it a letter of its own as text; the field then types only formatting characters.
bool isCommand(const QKeyEvent& key) {
    return key.modifiers() == Qt::ControlModifier ||
           key.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
}

// The characters a key press types into a line edit, by Qt's own rule. Control characters are never
// typed: Backspace, Enter, and Delete, which X11 sends as U+007F.
QString typedCharacters(const QKeyEvent& key) {
    QString typed;
    for (const QChar character : key.text()) {
        const QChar::Category category = character.category();
        if (category == QChar::Other_Control || (isCommand(key) && category != QChar::Other_Format))
            continue;
        typed += character;
    }
    return typed;
}

bool isTelephoneCharacter(QChar character) {
    const char16_t code = character.unicode();
    return (code >= u'0' && code <= u'9') || code == u'.' || code == u'%' || code == u'\'';
}

QString acceptedCharacters(const QString& text) {
    QString accepted;
    for (const QChar character : text)
        if (isTelephoneCharacter(character))
            accepted += character;
    return accepted;
}

}  // namespace

NumberFilter::NumberFilter(QObject* parent) : QObject(parent) {}

void NumberFilter::install(QLineEdit* field) {
    field->setMaxLength(maximumLength);
    field->installEventFilter(new NumberFilter(field));
}

bool NumberFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const QString typed = typedCharacters(*static_cast<QKeyEvent*>(event));
        return acceptedCharacters(typed) != typed;
    }
    if (event->type() == QEvent::InputMethod) {
        auto* input = static_cast<QInputMethodEvent*>(event);
        const QString committed = acceptedCharacters(input->commitString());
        if (committed != input->commitString())
            input->setCommitString(committed, input->replacementStart(), input->replacementLength());
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace morvalen
