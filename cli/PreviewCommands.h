#pragma once

#include <QStringList>

namespace morvalen {

// morvalen-cli previews ARCHIVE: builds the preview of every picture record that has none, printing
// "previewing DONE of TOTAL records" as it goes and one line for each record without a readable picture.
// It may be stopped at any moment and run again: it goes on with the records still without a preview.
// Exit status 0 when every record has a preview, 1 when some record has no picture or the archive
// cannot be opened, 2 for wrong use.
int runPreviewsCommand(const QStringList& args);

}  // namespace morvalen
