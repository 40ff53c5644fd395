#pragma once

#include "seams/PrintDialogs.h"

// The system's print dialog.
class QtPrintDialogs : public PrintDialogs {
public:
    bool choosePrinter(QPrinter& printer) override;
};
