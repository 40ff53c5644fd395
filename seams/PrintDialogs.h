#pragma once

class QPrinter;

namespace morvalen {

// The system's print dialog goes through this seam, so that tests can stand in for it with a printer
// that writes a PDF file.
class PrintDialogs {
public:
    virtual ~PrintDialogs() = default;

    // Lets the operator choose the printer and change its settings; false when cancelled.
    virtual bool choosePrinter(QPrinter& printer) = 0;
};

}  // namespace morvalen
