#pragma once

#include <QStringList>

namespace morvalen {

// morvalen-cli contact-sheet ARCHIVE CUSTOMER_ID OUT.pdf: writes a PDF contact sheet of every picture of
// the customer, from the stored previews, on the paper of the installation's settings. Exit status 0 when
// written, 1 when the archive or the customer is not there or the file cannot be written (whatever was at
// OUT.pdf stays), 2 for wrong use.
int runContactSheetCommand(const QStringList& args);

}  // namespace morvalen
