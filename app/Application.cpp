/*
 * Sets the application-wide look and key handling at construction, then passes each event through
 * guarded.
 */
#include "app/Application.h"

#include <QLibraryInfo>

#include "ui/ErrorHandler.h"
#include "ui/WindowStyle.h"

namespace morvalen {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setLayoutDirection(Qt::RightToLeft);
    setStyle(new WindowStyle);
    // Without the Persian catalogue, load returns false and the captions stay untranslated.
    if (qtPersian_.load(QStringLiteral("qtbase_fa"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&qtPersian_);
    installEventFilter(&enterPressesButton_);
}

bool Application::notify(QObject* receiver, QEvent* event) {
    // Stays false when a handler throws, since the assignment is then not reached.
    bool handled = false;
    guarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

}  // namespace morvalen
