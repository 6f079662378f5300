#pragma once

#include <QLineEdit>

class QMenu;

// A box for a card number or code. Its text never leaves it: copy, cut, dragging and the
// selection clipboard are refused. It can show a stored number (its last four digits) masked;
// the operator's first change then replaces the whole of it, and from there on the box holds
// and shows what is typed.
class QVCardNumberBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit QVCardNumberBox(QWidget* parent = nullptr);

    // Shows a stored number masked; "" empties the box.
    void SetStored(const QString& stored);
    // True while the box still shows the stored number.
    bool IsStored() const { return m_stored; }
    // The stored number while it shows, else the text as typed.
    QString Value() const;
    // Empties the box and forgets the stored number.
    void Forget();
    // The box's context menu: undo, redo, paste and select all; no copy or cut.
    QMenu* ContextMenu();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void onEdited(const QString& text);
    void onSelectionClipboard();

    QString m_storedNumber;
    QString m_shown;
    bool m_stored = false;
};
