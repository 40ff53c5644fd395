#include "ui/FieldEntry.h"

#include <QFocusEvent>
#include <QWidget>

#include "ui/ErrorHandler.h"

namespace morvalen {

namespace {

bool isAwayReason(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

// Remembers whether the field lost the focus only because its window was left or a menu opened; the
// focus that then comes back is not an entry. An opening window gives the focus by its Tab order or
// by its own setFocus, which are entries.
class FieldEntry : public QObject {
public:
    FieldEntry(QWidget* field, std::function<void()> entered)
        : QObject(field), entered_(std::move(entered)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::FocusOut:
                away_ = isAwayReason(static_cast<QFocusEvent*>(event)->reason());
                break;
            case QEvent::FocusIn:
                if (!away_ || !isAwayReason(static_cast<QFocusEvent*>(event)->reason()))
                    guarded(entered_);
                away_ = false;
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> entered_;
    bool away_ = false;
};

}  // namespace

void whenEntered(QWidget* field, std::function<void()> entered) {
    field->installEventFilter(new FieldEntry(field, std::move(entered)));
}

}  // namespace morvalen
