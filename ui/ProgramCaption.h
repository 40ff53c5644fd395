#pragma once

#include <QString>

namespace morvalen {

// The caption of the login window, of the main window and of the message boxes.
inline const QString programCaption = QStringLiteral("نرم افزار مديريت عکس");

}  // namespace morvalen
