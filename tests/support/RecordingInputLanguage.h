#pragma once

#include <QStringList>

#include "session/InputLanguage.h"

using namespace morvalen;

// Records the layouts asked for, in order; the offscreen platform has no keyboard layouts to switch.
class RecordingInputLanguage : public InputLanguage {
public:
    void activate(const QString& layoutIdentifier) override { activated << layoutIdentifier; }
    QStringList activated;
};
