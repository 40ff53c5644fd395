#pragma once

#include <exception>

namespace morvalen {

class Dialogs;

// Where an error that escapes an event handler goes: dropped silently, or, when the installation's data
// folder holds the marker file, its text shown in a message box. Either way the program goes on.
class ErrorHandler {
public:
    // nullptr: errors are dropped.
    static void install(Dialogs* shownThrough);
    static void handle(const char* message);
};

// Runs an event handler's body so that no exception unwinds through Qt's frames: what escapes the body
// goes to the ErrorHandler, and the rest of the operation is skipped.
template <typename Body>
void guarded(Body&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        ErrorHandler::handle(e.what());
    } catch (...) {
        ErrorHandler::handle("unknown error");
    }
}

}  // namespace morvalen
