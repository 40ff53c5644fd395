#pragma once

#include <QObject>

class QLineEdit;

// The filter of the telephone fields: of the typed characters it keeps only the ASCII digits, the
// full stop, the percent sign, the apostrophe, Backspace and Enter; every other typed character is
// discarded before it reaches the field. Pasted text is not filtered, but the field holds at most 11
// characters, which cuts it.
class NumberFilter : public QObject {
public:
    static constexpr int maximumLength = 11;

    static void install(QLineEdit* field);
    static bool accepts(QChar typed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit NumberFilter(QObject* parent);
};
