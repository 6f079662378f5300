#include "ctCombo.h"

namespace
{
constexpr int kItemData = Qt::UserRole;
constexpr int kSecondValue = Qt::UserRole + 1;
constexpr int kText = Qt::UserRole + 2;
} // namespace

ctCombo::ctCombo(QWidget* parent) : QComboBox(parent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int entry) {
        // The box reports a clear in more than one step; each change is reported once.
        if (entry == m_reported)
            return;
        m_reported = entry;
        emit SelectionChange(entry);
    });
}

QString ctCombo::shown(const QString& text)
{
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return line;
}

void ctCombo::Clear()
{
    clear();
}

int ctCombo::AddEntry(const QString& text)
{
    const bool first = count() == 0;
    addItem(shown(text));
    if (first) {
        // The box would make its first entry current; entries are chosen only by a pick or a
        // write.
        const QSignalBlocker quiet(this);
        setCurrentIndex(-1);
    }
    const int entry = count() - 1;
    setItemData(entry, text, kText);
    setItemData(entry, 0, kItemData);
    return entry;
}

QString ctCombo::EntryText(int entry) const
{
    return itemData(entry, kText).toString();
}

qint32 ctCombo::ItemData(int entry) const
{
    return itemData(entry, kItemData).toInt();
}

void ctCombo::SetItemData(int entry, qint32 value)
{
    if (entry >= 0 && entry < count())
        setItemData(entry, value, kItemData);
}

QString ctCombo::SecondValue(int entry) const
{
    return itemData(entry, kSecondValue).toString();
}

void ctCombo::SetSecondValue(int entry, const QString& value)
{
    if (entry >= 0 && entry < count())
        setItemData(entry, value, kSecondValue);
}

void ctCombo::SetListIndex(int entry)
{
    setCurrentIndex(entry >= 0 && entry < count() ? entry : -1);
}

QString ctCombo::Text() const
{
    return currentIndex() >= 0 ? currentText() : placeholderText();
}

void ctCombo::SetText(const QString& text)
{
    const QString line = shown(text);
    setPlaceholderText(line);
    setCurrentIndex(findText(line, Qt::MatchFixedString | Qt::MatchCaseSensitive));
}
