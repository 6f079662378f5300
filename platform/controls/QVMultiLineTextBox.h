#pragma once

#include <QPlainTextEdit>

// A multi-line text box of plain text with a length limit: text typed or pasted beyond
// MaxLength() characters is refused (the part of an insertion that does not fit is dropped),
// and text the program sets is cut to the limit. 0 means no limit. Tab and Shift+Tab move the
// focus on; the box takes no tab characters from the keys. Enter presses the window's default
// button where it has one (forms::DefaultButton) and else starts a line; Ctrl+Enter starts a
// line.
class QVMultiLineTextBox : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit QVMultiLineTextBox(QWidget* parent = nullptr);

    int MaxLength() const { return m_maxLength; }
    // A new limit also cuts the text already there.
    void SetMaxLength(int maxLength);
    // The number of characters held (a line break counts as one).
    int Length() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Enforce();

    int m_maxLength = 0;
};

namespace controls
{

// Cuts a plain-text box's text to maxLength characters (a line break counts as one) after an
// edit: the part of the insertion before the cursor that does not fit is dropped, and what is
// still over goes from the end (text the program set leaves the cursor at the end).
void CutToLength(QPlainTextEdit& box, int maxLength);

} // namespace controls
