#pragma once

#include <QString>
#include <QValidator>
#include <functional>

class QLineEdit;

// Holds what the operator puts into a line edit to the box's limit and key check, typed keys,
// pasted text (keys, context menu, selection clipboard) and dropped text alike, as if each
// character were typed: characters the check refuses are dropped, those past the limit cut, and
// a change that keeps nothing is refused whole. Text the program sets is not held.
class TypedInput : public QValidator
{
public:
    // Answers the key code to type for a key code (KeyAscii), 0 to refuse the key.
    using KeyCheck = std::function<qint16(qint16 KeyAscii)>;

    // limit 0: no limit. The check, when given, also filters the box's key presses. Both live as
    // long as the box.
    static void Install(QLineEdit* box, int limit, KeyCheck check = {});

    State validate(QString& input, int& pos) const override;

private:
    TypedInput(QLineEdit* box, int limit, KeyCheck check);

    QString m_before; // the box's text before the change being validated
    int m_limit;
    KeyCheck m_check;
};
