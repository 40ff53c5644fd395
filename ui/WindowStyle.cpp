/*
 * Overrides two style hints and the label of one kind of push button, and leaves the rest to the
 * base style. Only the label is replaced, so the button's frame is still drawn as the platform
 * draws it.
 */
#include "ui/WindowStyle.h"

#include <QPainter>
#include <QStyleOptionButton>

namespace morvalen {

int WindowStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                           QStyleHintReturn* returnData) const {
    if (hint == SH_UnderlineShortcut || hint == SH_DialogButtonBox_ButtonsHaveIcons)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void WindowStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    // The cast gives null for options of another type, so button is tested before its fields are
    // read. Labels with only an icon or only a caption need no grouping and go to the base style.
    if (element == CE_PushButtonLabel && button && button->direction == Qt::RightToLeft &&
        !button->icon.isNull() && !button->text.isEmpty()) {
        drawRightToLeftLabel(*button, painter);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

// The caption and the icon on its right, centred in the button's contents as one group.
void WindowStyle::drawRightToLeftLabel(const QStyleOptionButton& button, QPainter* painter) const {
    constexpr int spacing = 4;
    const bool enabled = button.state & State_Enabled;
    // The device's pixel ratio picks a pixmap sharp enough for high-density screens.
    const QPixmap icon = button.icon.pixmap(button.iconSize, painter->device()->devicePixelRatio(),
                                            enabled ? QIcon::Normal : QIcon::Disabled,
                                            button.state & State_On ? QIcon::On : QIcon::Off);
    const int textWidth = button.fontMetrics.horizontalAdvance(button.text);
    const QRect& box = button.rect;
    // In a button 120 wide at x 0, a caption of 60 and an icon of 16 make a group of 80: the
    // caption starts at 20 and the icon at 84.
    const int left = box.x() + (box.width() - (textWidth + spacing + button.iconSize.width())) / 2;
    const QRect iconRect(
        QPoint(left + textWidth + spacing, box.y() + (box.height() - button.iconSize.height()) / 2),
        button.iconSize);
    painter->drawPixmap(iconRect, icon);
    // TextHideMnemonic removes the "&" marker without underlining the letter after it.
    proxy()->drawItemText(painter, QRect(left, box.y(), textWidth, box.height()),
                          Qt::AlignCenter | Qt::TextHideMnemonic, button.palette, enabled, button.text,
                          QPalette::ButtonText);
}

}  // namespace morvalen
