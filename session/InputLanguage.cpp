/*
 * Maps a layout identifier to an XKB layout name, finds that name among the display's groups and
 * locks the group at its position. A step that finds nothing ends the switch without a change.
 */
#include "session/InputLanguage.h"

#include <QGuiApplication>
#include <QStringList>
#include <cstdlib>

// X11 last: its macros clash with Qt's names.
#include <X11/XKBlib.h>
#include <X11/extensions/XKBrules.h>

namespace morvalen {

namespace {

QString xkbLayoutFor(const QString& layoutIdentifier) {
    if (layoutIdentifier == QLatin1String("00000429"))
        return QStringLiteral("ir");
    if (layoutIdentifier == QLatin1String("000000409"))
        return QStringLiteral("us");
    return {};
}

Display* applicationDisplay() {
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!application)
        return nullptr;
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    // The native interface is null when the application runs on another platform plugin, such as
    // Wayland.
    return x11 ? x11->display() : nullptr;
}

// The layouts of the display's XKB groups, in group order ("us,ir" gives us, ir).
QStringList groupLayouts(Display* display) {
    char* rulesFile = nullptr;
    XkbRF_VarDefsRec names{};
    if (!XkbRF_GetNamesProp(display, &rulesFile, &names))
        return {};
    const QStringList layouts = QString::fromLatin1(names.layout ? names.layout : "").split(QLatin1Char(','));
    // The library allocates these strings for the caller to free. The layouts were copied into Qt
    // strings above, and freeing a null field does nothing.
    std::free(rulesFile);
    std::free(names.model);
    std::free(names.layout);
    std::free(names.variant);
    std::free(names.options);
    return layouts;
}

}  // namespace

void XkbInputLanguage::activate(const QString& layoutIdentifier) {
    Display* display = applicationDisplay();
    const QString layout = xkbLayoutFor(layoutIdentifier);
    if (!display || layout.isEmpty())
        return;
    // XKB groups count from 0, like the list: with "us,ir", "ir" is at index 1 and group 1 is
    // locked.
    const qsizetype group = groupLayouts(display).indexOf(layout);
    if (group < 0)
        return;
    XkbLockGroup(display, XkbUseCoreKbd, static_cast<unsigned int>(group));
    // Xlib buffers requests, so without the flush the switch could wait for later traffic.
    XFlush(display);
}

}  // namespace morvalen
