#include "app/Application.h"

#include <QLibraryInfo>

#include "ui/ErrorHandler.h"

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setLayoutDirection(Qt::RightToLeft);
    if (qtPersian_.load(QStringLiteral("qtbase_fa"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&qtPersian_);
}

bool Application::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    guarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
