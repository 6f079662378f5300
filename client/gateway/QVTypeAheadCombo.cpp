#include "QVTypeAheadCombo.h"

#include <QComboBox>
#include <QLineEdit>

namespace
{

// Keeps a type-ahead combo's selection and text together; lives as long as the combo.
class TextFollower : public QObject
{
public:
    TextFollower(QComboBox* combo, bool limitToList)
        : QObject(combo), m_combo(combo), m_limitToList(limitToList)
    {
        connect(combo->lineEdit(), &QLineEdit::textChanged, this, &TextFollower::Follow);
    }

private:
    void Follow(const QString& text)
    {
        if (m_following)
            return;
        m_following = true;
        QLineEdit* edit = m_combo->lineEdit();
        const int current = m_combo->currentIndex();
        if (text.isEmpty()) {
            m_combo->setCurrentIndex(-1);
        } else if (current < 0 || m_combo->itemText(current) != text) {
            if (m_limitToList)
                Complete(edit, text, current);
            else
                Select(edit, text);
        }
        m_following = false;
    }

    // The first item that begins with the text, the rest of it selected; else the text before.
    void Complete(QLineEdit* edit, const QString& text, int current)
    {
        const int found = m_combo->findText(text, Qt::MatchStartsWith);
        if (found < 0) {
            edit->setText(current < 0 ? QString() : m_combo->itemText(current));
            return;
        }
        m_combo->setCurrentIndex(found);
        const QString item = m_combo->itemText(found);
        edit->setText(item);
        edit->setSelection(int(item.size()), int(text.size() - item.size()));
    }

    // The item of that text, or none; the text and the caret stay as typed.
    void Select(QLineEdit* edit, const QString& text)
    {
        const int caret = edit->cursorPosition();
        m_combo->setCurrentIndex(m_combo->findText(text, Qt::MatchFixedString));
        if (edit->text() != text)
            edit->setText(text);
        edit->setCursorPosition(caret);
    }

    QComboBox* m_combo;
    bool m_limitToList;
    bool m_following = false;
};

} // namespace

void typeahead::MakeTypeAheadCombo(QComboBox* combo, bool LimitToList,
                                   QVKeyPressFilter::Handler keyPress)
{
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    new TextFollower(combo, LimitToList);
    QVKeyPressFilter::Install(combo, [keyPress = std::move(keyPress)](qint16& KeyAscii) {
        // Enter goes on to the window: its default button or its own key handling.
        if (KeyAscii != keyascii::Enter)
            keyPress(KeyAscii);
    });
}
