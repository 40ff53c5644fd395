#include "ui/NumberFilter.h"

#include <QKeyEvent>
#include <QLineEdit>

NumberFilter::NumberFilter(QObject* parent) : QObject(parent) {}

void NumberFilter::install(QLineEdit* field) {
    field->setMaxLength(maximumLength);
    field->installEventFilter(new NumberFilter(field));
}

bool NumberFilter::accepts(QChar typed) {
    const char16_t code = typed.unicode();
    return (code >= u'0' && code <= u'9') || code == u'.' || code == u'%' || code == u'\'' || code == u'\b' ||
           code == u'\r';
}

bool NumberFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Shortcuts (paste among them) and keys that type nothing are not typed characters.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    for (const QChar typed : key->text())
        if (typed.unicode() >= 32 && !accepts(typed))
            return true;
    return false;
}
