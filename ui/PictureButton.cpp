/*
 * Makes a tool button owned by its parent, with a 32 × 32 icon and a frame raised only under the
 * mouse.
 */
#include "ui/PictureButton.h"

#include <QToolButton>

namespace morvalen {

QToolButton* pictureButton(QWidget* parent, const char* name, const QIcon& icon, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(icon);
    button->setIconSize(QSize(32, 32));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}

}  // namespace morvalen
