#pragma once

#include <QComboBox>
#include <QString>

// A drop-down list of entries numbered from 0, each with a number (item data) and a second
// text for its host. SelectionChange reports every change of the current entry, whether the
// user picked it or the program set it (also -1 when the entries are cleared).
//
// An entry's text may hold line feeds: the box shows them, and Text() answers them, as blanks.
// With no current entry the box shows the text last written with SetText.
class ctCombo : public QComboBox
{
    Q_OBJECT

public:
    explicit ctCombo(QWidget* parent = nullptr);

    void Clear();
    // Adds an entry at the end and answers its number.
    int AddEntry(const QString& text);
    int EntryCount() const { return count(); }
    // The entry's text as added.
    QString EntryText(int entry) const;

    qint32 ItemData(int entry) const;
    void SetItemData(int entry, qint32 value);
    QString SecondValue(int entry) const;
    void SetSecondValue(int entry, const QString& value);

    // The current entry, -1 for none; writing a number that names no entry selects none.
    int ListIndex() const { return currentIndex(); }
    void SetListIndex(int entry);

    // The current entry's shown text, or with none the text written last.
    QString Text() const;
    // Makes the first entry whose shown text is this one current; with none, no entry is
    // current and the box shows the text.
    void SetText(const QString& text);

signals:
    void SelectionChange(int entry);

private:
    static QString shown(const QString& text);

    int m_reported = -1;
};
