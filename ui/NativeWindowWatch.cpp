#include "ui/NativeWindowWatch.h"

#include <QCoreApplication>
#include <utility>

#include <xcb/xcb.h>

namespace morvalen {

NativeWindowWatch::NativeWindowWatch(WId window, std::function<void()> destroyed)
    : window_(window), destroyed_(std::move(destroyed)) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

NativeWindowWatch::~NativeWindowWatch() {
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool NativeWindowWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    // Only the server's own notice: one sent by another client (the type's top bit set) destroyed nothing.
    if (static_cast<const xcb_generic_event_t*>(message)->response_type != XCB_DESTROY_NOTIFY)
        return false;
    if (static_cast<const xcb_destroy_notify_event_t*>(message)->window == window_)
        destroyed_();
    return false;
}

}  // namespace morvalen
