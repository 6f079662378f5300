#pragma once

#include <QAbstractSpinBox>
#include <QList>
#include <QString>
#include <QTime>

// A time edit: a text box showing a time of day as "hh:mm AM" (hours at characters 0 to 2,
// minutes at 3 to 5, the marker from 6), or with its seconds shown, with spin buttons. The buttons,
// the Up and Down keys and the mouse wheel do not change the time themselves: they raise Spin, and
// the host steps the part of the time the selection stands in.
//
// Typing follows the form shown, part by part as the pickers' typing does: where nothing is
// selected, a digit starts the part the caret is in (hour, minutes, seconds; the caret at a
// part's end is in it) or goes on with the part being typed, which shows its digits in two;
// once no further digit could follow, the caret goes on to the next part, and ":" or a blank
// typed in a part not yet whole ends it. A or P sets the marker, and ":", the blank and the
// marker's M typed where the form has them step over them; typed over a selection, text is
// taken as it comes, limited to digits, ":", blanks and the marker, at most kMaxTextLength
// characters. Text that reads as a time is shown in the control's form when the
// focus leaves; other text stays, and Time() gives no time for it.
class ctDEdit : public QAbstractSpinBox
{
    Q_OBJECT

public:
    explicit ctDEdit(QWidget* parent = nullptr);

    // Reads a time such as "9:5", "09:05", "9:05 PM" or "21:05:30" and shows it in the
    // control's own form; "" empties the control. Other text leaves the time as it was.
    void SetText(const QString& strText);
    QString Text() const;
    // The time shown; an invalid QTime while the control is empty or its text is no time.
    QTime Time() const;
    static QTime ReadTime(const QString& strText);
    static constexpr int kMaxTextLength = 11;
    // The seconds display: "hh:mm:ss AM", the marker from character 9.
    void SetSecondsShown(bool blnShown);
    bool SecondsShown() const { return m_secondsShown; }

    // Wide enough for the widest time of its form in its font, with the spin buttons.
    // The host's geometry never makes it narrower.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The selection: its start (the caret where nothing is selected) and its end.
    int SelStart() const;
    int SelEnd() const;
    // Selects the characters from start up to, not including, end.
    void SetSelection(int start, int end);

    // Free text kept for the host.
    QString Tag;

signals:
    // 0 for up, 1 for down.
    void Spin(qint16 nButton);
    // The text changed, by the user or by SetText.
    void Changed();

protected:
    bool event(QEvent* event) override;
    void stepBy(int steps) override;
    StepEnabled stepEnabled() const override;
    QValidator::State validate(QString& input, int& pos) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct DigitRun {
        int start;
        int length;
    };
    static QList<DigitRun> DigitRuns(const QString& text);
    QString Format() const;
    int MarkerAt() const;
    // Whether the next key goes on with the part being typed: nothing else moved the caret or
    // changed the text since.
    bool TypingGoesOn() const;
    void TypeDigit(QChar digit, int goingOnRun);
    void NextPart(int from);

    bool m_secondsShown = false;
    // The part being typed (-1 for none), its digits so far, and the caret and text after them.
    int m_typedRun = -1;
    QString m_typed;
    int m_typedCaret = 0;
    QString m_typedText;
};
