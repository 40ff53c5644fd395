#pragma once

class QIcon;
class QString;
class QToolButton;
class QWidget;

namespace morvalen {

// A command button that shows only a picture and carries its caption as a hint.
QToolButton* pictureButton(QWidget* parent, const char* name, const QIcon& icon, const QString& hint);

}  // namespace morvalen
