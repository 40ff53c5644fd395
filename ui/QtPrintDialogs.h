#pragma once

#include "seams/PrintDialogs.h"

namespace morvalen {

// The system's print dialog.
class QtPrintDialogs : public PrintDialogs {
public:
    bool choosePrinter(QPrinter& printer) override;
};

}  // namespace morvalen
