#pragma once

#include <QString>

// The caption of the login window, of the main window and of the message boxes.
inline const QString programCaption = QStringLiteral("نرم افزار مديريت عکس");
