#include "ctDEdit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionSpinBox>

namespace
{

const QString kFormat = QStringLiteral("hh:mm AP");
const QString kSecondsFormat = QStringLiteral("hh:mm:ss AP");

bool IsSeparator(QChar c)
{
    return c == u':' || c == u' ';
}

} // namespace

ctDEdit::ctDEdit(QWidget* parent) : QAbstractSpinBox(parent)
{
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    connect(lineEdit(), &QLineEdit::textChanged, this, &ctDEdit::Changed);
}

QTime ctDEdit::ReadTime(const QString& strText)
{
    static const QRegularExpression time(
        QStringLiteral(R"(^\s*(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?\s*([AP]M?)?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = time.match(strText);
    if (!match.hasMatch())
        return QTime();
    int hour = match.captured(1).toInt();
    const int minute = match.captured(2).toInt();
    const int second = match.captured(3).toInt();
    const QString marker = match.captured(4).toUpper();
    if (!marker.isEmpty()) {
        if (hour < 1 || hour > 12)
            return QTime();
        hour = hour % 12 + (marker.startsWith(QLatin1Char('P')) ? 12 : 0);
    }
    return QTime(hour, minute, second);
}

void ctDEdit::SetText(const QString& strText)
{
    if (strText.trimmed().isEmpty()) {
        lineEdit()->clear();
        return;
    }
    const QTime time = ReadTime(strText);
    if (time.isValid())
        lineEdit()->setText(QLocale::c().toString(time, Format()));
}

void ctDEdit::SetSecondsShown(bool blnShown)
{
    if (blnShown == m_secondsShown)
        return;
    const QTime time = Time();
    m_secondsShown = blnShown;
    if (time.isValid())
        lineEdit()->setText(QLocale::c().toString(time, Format()));
    setMinimumWidth(sizeHint().width());
    updateGeometry();
}

QString ctDEdit::Format() const
{
    return m_secondsShown ? kSecondsFormat : kFormat;
}

int ctDEdit::MarkerAt() const
{
    return m_secondsShown ? 9 : 6;
}

QString ctDEdit::Text() const
{
    return lineEdit()->text();
}

QTime ctDEdit::Time() const
{
    return ReadTime(Text());
}

int ctDEdit::SelStart() const
{
    const QLineEdit* edit = lineEdit();
    return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

int ctDEdit::SelEnd() const
{
    const QLineEdit* edit = lineEdit();
    return edit->hasSelectedText() ? edit->selectionEnd() : edit->cursorPosition();
}

void ctDEdit::SetSelection(int start, int end)
{
    lineEdit()->setSelection(start, end - start);
}

void ctDEdit::stepBy(int steps)
{
    if (steps != 0)
        emit Spin(steps > 0 ? 0 : 1);
}

QAbstractSpinBox::StepEnabled ctDEdit::stepEnabled() const
{
    return StepUpEnabled | StepDownEnabled;
}

QSize ctDEdit::sizeHint() const
{
    ensurePolished();
    const QFontMetrics metrics(font());
    int widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit) {
        const QString pair(2, QLatin1Char(digit));
        for (const QString& marker : {QStringLiteral("AM"), QStringLiteral("PM")})
            widest = std::max(widest,
                              metrics.horizontalAdvance(pair + u':' + pair +
                                                        (m_secondsShown ? u':' + pair : QString()) +
                                                        u' ' + marker));
    }
    // The line edit keeps a margin of 2 pixels each side and room for the caret; short of
    // that it scrolls, and the first or the last character goes out of sight.
    const QMargins margins = lineEdit()->textMargins();
    const int field = widest + 2 * 2 + 1 + margins.left() + margins.right();
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    QSize size = style()->sizeFromContents(QStyle::CT_SpinBox, &option,
                                           QSize(field, lineEdit()->sizeHint().height()), this);
    option.rect = QRect(QPoint(), size);
    const int shown =
        style()
            ->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, this)
            .width();
    size.rwidth() += std::max(field - shown, 0);
    return size;
}

QSize ctDEdit::minimumSizeHint() const
{
    return sizeHint();
}

bool ctDEdit::event(QEvent* event)
{
    // A host's geometry never makes the box narrower than its widest time.
    if (event->type() == QEvent::Polish || event->type() == QEvent::FontChange ||
        event->type() == QEvent::StyleChange)
        setMinimumWidth(sizeHint().width());
    return QAbstractSpinBox::event(event);
}

QValidator::State ctDEdit::validate(QString& input, int& pos) const
{
    Q_UNUSED(pos);
    static const QRegularExpression allowed(QStringLiteral(R"(^[0-9: AaPpMm]*$)"));
    if (input.size() > kMaxTextLength || !allowed.match(input).hasMatch())
        return QValidator::Invalid;
    return ReadTime(input).isValid() ? QValidator::Acceptable : QValidator::Intermediate;
}

// The runs of digits of a text: the hour, the minutes and the seconds shown.
QList<ctDEdit::DigitRun> ctDEdit::DigitRuns(const QString& text)
{
    QList<DigitRun> runs;
    for (int at = 0; at < text.size(); ++at) {
        if (!text.at(at).isDigit())
            continue;
        DigitRun run{at, 0};
        while (at < text.size() && text.at(at).isDigit()) {
            ++run.length;
            ++at;
        }
        runs.append(run);
    }
    return runs;
}

bool ctDEdit::TypingGoesOn() const
{
    return m_typedRun >= 0 && lineEdit()->cursorPosition() == m_typedCaret &&
           lineEdit()->text() == m_typedText && !lineEdit()->hasSelectedText();
}

// A digit starts the part the caret is in (the caret at a part's end is in it) or goes on with
// the part being typed; the part shows what was typed in two digits, and once no further digit
// could follow, the caret goes on to the next part.
void ctDEdit::TypeDigit(QChar digit, int goingOnRun)
{
    QLineEdit* edit = lineEdit();
    QString text = edit->text();
    const QList<DigitRun> runs = DigitRuns(text);
    const int at = edit->cursorPosition();
    int run = -1;
    for (int i = 0; i < runs.size() && run < 0; ++i)
        if (at <= runs[i].start + runs[i].length)
            run = i;
    if (run < 0)
        return; // the caret in the marker takes no digit
    const bool twelveHour = text.contains(QRegularExpression(QStringLiteral("[AaPp]")));
    const int highest = run == 0 ? (twelveHour ? 12 : 23) : 59;
    QString typed = goingOnRun == run ? m_typed + digit : QString(digit);
    if (typed.size() > 2 || typed.toInt() > highest)
        typed = digit;
    text.replace(runs[run].start, runs[run].length, typed.rightJustified(2, QLatin1Char('0')));
    edit->setText(text);
    const int end = runs[run].start + 2;
    if (typed.size() == 2 || typed.toInt() * 10 > highest) {
        m_typedRun = -1;
        NextPart(end);
        return;
    }
    edit->setCursorPosition(end);
    m_typedRun = run;
    m_typed = typed;
    m_typedCaret = end;
    m_typedText = text;
}

// The caret steps over the separators after a part, to the start of the next.
void ctDEdit::NextPart(int from)
{
    QLineEdit* edit = lineEdit();
    const QString text = edit->text();
    while (from < text.size() && IsSeparator(text.at(from)))
        ++from;
    edit->setCursorPosition(from);
}

void ctDEdit::keyPressEvent(QKeyEvent* event)
{
    QLineEdit* edit = lineEdit();
    const QString typed = event->text();
    const bool goesOn = TypingGoesOn();
    const int typedRun = m_typedRun;
    m_typedRun = -1;
    if (typed.size() != 1 || edit->hasSelectedText() || event->modifiers() & Qt::ControlModifier) {
        QAbstractSpinBox::keyPressEvent(event);
        return;
    }
    const QChar c = typed.at(0);
    QString text = edit->text();
    const int markerAt = MarkerAt();
    const bool hasMarker = text.size() > markerAt + 1 &&
                           (text.at(markerAt) == u'A' || text.at(markerAt) == u'P') &&
                           text.at(markerAt + 1) == u'M';
    if (hasMarker && (c.toUpper() == u'A' || c.toUpper() == u'P')) {
        text[markerAt] = c.toUpper();
        edit->setText(text);
        edit->setCursorPosition(markerAt + 1);
        return;
    }
    int at = edit->cursorPosition();
    // The whole form typed out: ":", the blank and the marker's "M" step over what is shown.
    if (hasMarker && c.toUpper() == u'M' && at > markerAt) {
        edit->setCursorPosition(text.size());
        return;
    }
    if (IsSeparator(c)) {
        // Typed in a part not yet whole, a separator ends it.
        if (goesOn) {
            NextPart(at);
            return;
        }
        if (at < text.size() && IsSeparator(text.at(at))) {
            NextPart(at);
            return;
        }
        // The caret has already stepped over the separator with the digit before it.
        if (at > 0 && at <= text.size() && IsSeparator(text.at(at - 1)))
            return;
    }
    // In the form shown, digits go part by part; text typed freely over a selection takes
    // them as they come, a digit over a digit overwriting it.
    const QTime shown = ReadTime(text);
    if (c.isDigit() &&
        (goesOn || (shown.isValid() && text == QLocale::c().toString(shown, Format())))) {
        TypeDigit(c, goesOn ? typedRun : -1);
        return;
    }
    while (at < text.size() && IsSeparator(text.at(at)))
        ++at;
    if (!c.isDigit() || at >= text.size() || !text.at(at).isDigit()) {
        QAbstractSpinBox::keyPressEvent(event);
        return;
    }
    text[at] = c;
    edit->setText(text);
    NextPart(at + 1);
}

void ctDEdit::focusOutEvent(QFocusEvent* event)
{
    const QTime time = Time();
    if (time.isValid() && Text() != QLocale::c().toString(time, Format()))
        SetText(Text());
    QAbstractSpinBox::focusOutEvent(event);
}
