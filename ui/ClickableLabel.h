#pragma once

#include <QLabel>

namespace morvalen {

// A label that the operator clicks like a link: a pointing hand over it, and clicked() when the left
// button is released over it.
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickableLabel(QWidget* parent);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace morvalen
