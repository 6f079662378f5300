#include "TypedInput.h"

#include "QVKeyAscii.h"

#include <QLineEdit>
#include <limits>

TypedInput::TypedInput(QLineEdit* box, int limit, KeyCheck check)
    : QValidator(box), m_before(box->text()), m_limit(limit), m_check(std::move(check))
{
    connect(box, &QLineEdit::textChanged, this, [this](const QString& text) { m_before = text; });
}

void TypedInput::Install(QLineEdit* box, int limit, KeyCheck check)
{
    if (check)
        QVKeyPressFilter::Install(box, [check](qint16& KeyAscii) { KeyAscii = check(KeyAscii); });
    box->setValidator(new TypedInput(box, limit, std::move(check)));
}

QValidator::State TypedInput::validate(QString& input, int& pos) const
{
    // The line edit validates what the program sets too, after clearing the undo history: only
    // a change the user can undo is the user's.
    const auto* box = qobject_cast<const QLineEdit*>(parent());
    if (!box || !box->isUndoAvailable())
        return Acceptable;
    // A change puts its text before the cursor; what follows the cursor was there before.
    const qsizetype suffix = input.size() - pos;
    if (pos < 0 || suffix < 0 || suffix > m_before.size() ||
        QStringView(input).right(suffix) != QStringView(m_before).right(suffix))
        return Acceptable;
    const qsizetype kept = m_before.size() - suffix;
    qsizetype prefix = 0;
    while (prefix < pos && prefix < kept && input[prefix] == m_before[prefix])
        ++prefix;
    const QString inserted = input.mid(prefix, pos - prefix);
    if (inserted.isEmpty())
        return Acceptable;

    qsizetype room =
        m_limit > 0 ? m_limit - (prefix + suffix) : std::numeric_limits<qsizetype>::max();
    QString typed;
    for (const QChar c : inserted) {
        if (room <= 0)
            break;
        if (!c.isPrint() || (m_check && m_check(qint16(c.unicode())) == 0))
            continue;
        typed += c;
        --room;
    }
    if (typed.isEmpty())
        return Invalid;
    if (typed.size() != inserted.size()) {
        input = input.left(prefix) + typed + input.right(suffix);
        pos = int(prefix + typed.size());
    }
    return Acceptable;
}
