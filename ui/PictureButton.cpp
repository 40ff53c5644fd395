#include "ui/PictureButton.h"

#include <QToolButton>

QToolButton* pictureButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon,
                           const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(parent->style()->standardIcon(icon));
    button->setIconSize(QSize(32, 32));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}
