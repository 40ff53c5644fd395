/*
 * Keeps one pointer for the whole program without owning it, so the installed dialogs must outlive
 * their use here.
 */
#include "ui/ErrorHandler.h"

#include <QString>

#include "seams/Dialogs.h"

namespace morvalen {

namespace {

Dialogs* shownErrors = nullptr;

}  // namespace

void ErrorHandler::install(Dialogs* shownThrough) {
    shownErrors = shownThrough;
}

void ErrorHandler::handle(const char* message) {
    if (shownErrors)
        shownErrors->inform(QString::fromUtf8(message));
}

}  // namespace morvalen
