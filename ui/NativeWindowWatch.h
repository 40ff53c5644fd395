#pragma once

#include <QAbstractNativeEventFilter>
#include <QWindow>
#include <functional>

namespace morvalen {

// Tells when another program destroys the native window of a shown window, as any X11 client may
// (XDestroyWindow, `xdotool windowclose`). Qt takes no notice of it: the window still counts as shown, and
// a modal loop would wait for it for ever while every other window stays blocked. Elsewhere it never
// tells. Watches while it lives.
class NativeWindowWatch : public QAbstractNativeEventFilter {
public:
    NativeWindowWatch(WId window, std::function<void()> destroyed);
    ~NativeWindowWatch() override;
    NativeWindowWatch(const NativeWindowWatch&) = delete;
    NativeWindowWatch& operator=(const NativeWindowWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    WId window_;
    std::function<void()> destroyed_;
};

}  // namespace morvalen
