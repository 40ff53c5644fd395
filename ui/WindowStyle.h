#pragma once

#include <QProxyStyle>

class QStyleOptionButton;

namespace morvalen {

// The platform's style, mended for Persian windows: shortcut letters are not underlined, because an
// underline splits a word's joined letters; the buttons of message boxes carry no icons; and a
// right-to-left button with an icon shows its caption beside the icon, where Qt pushes it against
// the button's left edge.
class WindowStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;

private:
    void drawRightToLeftLabel(const QStyleOptionButton& button, QPainter* painter) const;
};

}  // namespace morvalen
