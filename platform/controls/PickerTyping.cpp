#include "PickerTyping.h"

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

namespace controls
{
namespace
{

// A modifier pressed on its own, as for a capital or a ":", types nothing and ends nothing.
bool IsModifier(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

// A key that types a character into the picker, not a shortcut or a motion.
bool IsTyped(const QKeyEvent* event)
{
    const QString text = event->text();
    return text.size() == 1 && text.at(0).isPrint() &&
           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

QString PickerDisplayFormat(const QString& format)
{
    return QString(format).replace(QStringLiteral("tt"), QStringLiteral("AP"));
}

void PickerTyping::Install(QDateTimeEdit* picker)
{
    auto* typing = new PickerTyping(picker);
    picker->installEventFilter(typing);
    // A click in the text goes to the picker's line edit.
    if (auto* line = picker->findChild<QLineEdit*>())
        line->installEventFilter(typing);
}

PickerTyping::PickerTyping(QDateTimeEdit* picker) : QObject(picker), m_picker(picker) {}

bool PickerTyping::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_picker) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_name.clear();
            finish();
        }
        return false;
    }
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (IsModifier(key))
            break;
        if (typeKey(key) || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
            return true;
        m_name.clear();
        finish();
        if ((key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            stepPart(key->key() == Qt::Key_Right ? 1 : -1);
            return true;
        }
        break;
    }
    case QEvent::ShortcutOverride:
        // A shortcut acts on the window before the picker would see its key.
        if (const auto* key = static_cast<QKeyEvent*>(event); !IsTyped(key) && !IsModifier(key)) {
            m_name.clear();
            finish();
        }
        break;
    case QEvent::FocusOut:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::Hide:
    case QEvent::EnabledChange:
        m_name.clear();
        finish();
        break;
    default:
        break;
    }
    return false;
}

QList<PickerTyping::Part> PickerTyping::ReadParts(const QString& format)
{
    QList<Part> parts;
    bool hasAmPm = false;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == u'\'') {
            quoted = !quoted;
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < format.size() && format.at(end) == c)
            ++end;
        const qsizetype count = end - i;
        const auto add = [&parts](Kind kind, bool longName = false) {
            parts.append(Part{kind, 0, longName});
        };
        if (quoted || !c.isLetter()) {
            if (!c.isLetterOrNumber() && !parts.isEmpty())
                parts.last().separatorsAfter += int(count);
        } else if (c == u'd') {
            add(count <= 2 ? Kind::Day : Kind::Other);
        } else if (c == u'M') {
            if (count <= 2)
                add(Kind::Month);
            else
                add(Kind::MonthName, count > 3);
        } else if (c == u'y') {
            add(count == 2 ? Kind::TwoDigitYear : Kind::Year);
        } else if (c == u'h') {
            add(Kind::Hour12);
        } else if (c == u'H') {
            add(Kind::Hour24);
        } else if (c == u'm') {
            add(Kind::Minute);
        } else if (c == u's') {
            add(Kind::Second);
        } else if (c == u'z') {
            add(Kind::Millisecond);
        } else if (c == u'A' || c == u'a') {
            add(Kind::AmPm);
            hasAmPm = true;
            end = i + 1;
            if (end < format.size() && format.at(end).toLower() == u'p')
                ++end;
        } else if (c == u't') {
            add(Kind::Other);
        }
        i = end;
    }
    // Without a marker the "h" of Qt's forms counts 24 hours.
    if (!hasAmPm)
        for (Part& part : parts)
            if (part.kind == Kind::Hour12)
                part.kind = Kind::Hour24;
    return parts;
}

bool PickerTyping::typeKey(const QKeyEvent* event)
{
    if (!IsTyped(event) || m_picker->isReadOnly())
        return false;
    const QChar c = event->text().at(0);
    const bool starting = !m_typing;
    if (starting) {
        m_parts = ReadParts(m_picker->displayFormat());
        // A form whose parts are not the picker's sections is left to the picker.
        if (m_parts.size() != m_picker->sectionCount())
            return false;
        startTyping();
    }
    if (c.isLetter() && continuesName(c))
        return true;
    m_name.clear();
    const int current = std::clamp(m_picker->currentSectionIndex(), 0, int(m_parts.size()) - 1);
    if (m_parts.size() > 1 && wholeTextSelected())
        startPart(0);
    else if (starting && c.isDigit() && RangeOf(m_parts.at(current).kind).digits == 0)
        startPart(0);
    else if (current != m_part)
        startPart(current);
    if (c.isDigit())
        typeDigit(c);
    else if (c.isLetter())
        typeLetter(c);
    else
        typeSeparator();
    return true;
}

void PickerTyping::startTyping()
{
    m_typing = true;
    m_start = m_picker->dateTime();
    m_unreadable = false;
    m_part = -1;
    m_typed.clear();
    m_separatorsLeft = 0;
    m_day = m_start.date().day();
    m_dayTyped = false;
}

void PickerTyping::startPart(int index)
{
    endPart();
    m_part = index;
    m_separatorsLeft = 0;
    selectPart(index);
}

PickerTyping::Range PickerTyping::RangeOf(Kind kind)
{
    switch (kind) {
    case Kind::Day:
        return {1, 31, 2};
    case Kind::Month:
    case Kind::MonthName:
        return {1, 12, 2};
    case Kind::Year:
        return {1, 9999, 4};
    case Kind::TwoDigitYear:
        return {0, 99, 2};
    case Kind::Hour12:
        return {1, 12, 2};
    case Kind::Hour24:
        return {0, 23, 2};
    case Kind::Minute:
    case Kind::Second:
        return {0, 59, 2};
    case Kind::Millisecond:
        return {0, 999, 3};
    case Kind::AmPm:
    case Kind::Other:
        break;
    }
    return {0, -1, 0};
}

bool PickerTyping::Reads(Kind kind, const QString& typed)
{
    // One or two digits of a year keep the century shown; three are no year.
    if (kind == Kind::Year)
        return typed.size() != 3 && (typed.size() < 4 || typed.toInt() >= 1);
    return !typed.at(0).isDigit() || typed.toInt() >= RangeOf(kind).low;
}

void PickerTyping::typeDigit(QChar digit)
{
    m_separatorsLeft = 0;
    const Kind kind = m_parts.at(m_part).kind;
    const Range range = RangeOf(kind);
    if (range.digits == 0) {
        m_unreadable = true;
        return;
    }
    if (!m_typed.isEmpty() && !m_typed.at(0).isDigit())
        m_typed.clear();
    m_typed += QChar(u'0' + digit.digitValue());
    const int number = m_typed.toInt();
    if (number > range.high) {
        m_unreadable = true;
        nextPart(0);
        return;
    }
    const int century = m_start.date().year() / 100 * 100;
    if (kind == Kind::Year) {
        if (m_typed.size() <= 2)
            show(withNumber(kind, century + number));
        else if (m_typed.size() == 4 && number >= 1)
            show(withNumber(kind, number));
    } else if (kind == Kind::TwoDigitYear) {
        show(withNumber(kind, century + number));
    } else if (number >= range.low) {
        if (kind == Kind::Day) {
            m_day = number;
            m_dayTyped = true;
        }
        show(withNumber(kind, number));
    }
    if (m_typed.size() == range.digits || number * 10 > range.high)
        nextPart(0);
}

void PickerTyping::typeLetter(QChar letter)
{
    m_separatorsLeft = 0;
    const Part part = m_parts.at(m_part);
    if (part.kind != Kind::MonthName && part.kind != Kind::AmPm) {
        typeAmPm(letter);
        return;
    }
    const QList<QStringList> spellings = names(part.kind, part.longName);
    const QString typed =
        m_typed.isEmpty() || m_typed.at(0).isDigit() ? QString(letter) : m_typed + letter;
    QList<int> found;
    for (int i = 0; i < spellings.size(); ++i)
        if (std::any_of(spellings.at(i).begin(), spellings.at(i).end(),
                        [&typed](const QString& name) {
                            return name.startsWith(typed, Qt::CaseInsensitive);
                        }))
            found.append(i);
    if (found.isEmpty()) {
        m_unreadable = true;
        return;
    }
    m_typed = typed;
    show(withNumber(part.kind, part.kind == Kind::MonthName ? found.first() + 1 : found.first()));
    if (found.size() == 1) {
        nameTaken(spellings.at(found.first()), typed);
        nextPart(0);
    }
}

void PickerTyping::typeAmPm(QChar letter)
{
    const auto marker = std::find_if(m_parts.begin(), m_parts.end(),
                                     [](const Part& part) { return part.kind == Kind::AmPm; });
    const QList<QStringList> spellings = names(Kind::AmPm, false);
    QList<int> found;
    for (int i = 0; i < spellings.size(); ++i)
        if (spellings.at(i).first().startsWith(letter, Qt::CaseInsensitive))
            found.append(i);
    if (marker == m_parts.end() || found.size() != 1) {
        m_unreadable = true;
        return;
    }
    startPart(int(marker - m_parts.begin()));
    m_typed = letter;
    show(withNumber(Kind::AmPm, found.first()));
    nameTaken(spellings.at(found.first()), m_typed);
    nextPart(0);
}

void PickerTyping::typeSeparator()
{
    if (m_separatorsLeft > 0)
        --m_separatorsLeft;
    else
        nextPart(1);
}

bool PickerTyping::continuesName(QChar letter)
{
    const QString typed = m_nameTyped + letter;
    if (!std::any_of(m_name.begin(), m_name.end(), [&typed](const QString& name) {
            return name.startsWith(typed, Qt::CaseInsensitive);
        }))
        return false;
    m_nameTyped = typed;
    return true;
}

void PickerTyping::nameTaken(const QStringList& spellings, const QString& typed)
{
    m_name = spellings;
    m_nameTyped = typed;
}

void PickerTyping::endPart()
{
    if (m_part >= 0 && !m_typed.isEmpty() && !Reads(m_parts.at(m_part).kind, m_typed))
        m_unreadable = true;
    m_typed.clear();
}

void PickerTyping::nextPart(int separatorsTyped)
{
    endPart();
    if (m_part + 1 >= m_parts.size()) {
        // The whole form typed: the typing ends, unless what came before cannot be read, which
        // the keys still to come belong to.
        m_separatorsLeft = 0;
        if (!m_unreadable)
            finish();
        return;
    }
    m_separatorsLeft = std::max(m_parts.at(m_part).separatorsAfter - separatorsTyped, 0);
    ++m_part;
    selectPart(m_part);
}

void PickerTyping::finish()
{
    if (!m_typing)
        return;
    endPart();
    const int part = m_part;
    m_typing = false;
    m_part = -1;
    const QDateTime typed = m_picker->dateTime();
    // A day typed that its month does not have was never shown.
    const bool dayLost = m_dayTyped && typed.date().day() != m_day;
    {
        const QSignalBlocker blocker(m_picker);
        m_picker->setDateTime(m_start);
    }
    // The picker raises its signals as for any change of its value.
    if (!m_unreadable && !dayLost)
        m_picker->setDateTime(typed);
    if (part >= 0 && m_picker->hasFocus())
        selectPart(std::min(part, m_picker->sectionCount() - 1));
}

void PickerTyping::show(const QDateTime& value)
{
    {
        const QSignalBlocker blocker(m_picker);
        m_picker->setDateTime(value);
    }
    if (m_part >= 0)
        selectPart(m_part);
}

void PickerTyping::stepPart(int step)
{
    const int index = m_picker->currentSectionIndex() + step;
    if (index >= 0 && index < m_picker->sectionCount())
        selectPart(index);
    else
        selectPart(m_picker->currentSectionIndex());
}

void PickerTyping::selectPart(int index)
{
    m_picker->setCurrentSectionIndex(index);
    m_picker->setSelectedSection(m_picker->sectionAt(index));
}

bool PickerTyping::wholeTextSelected() const
{
    const auto* line = m_picker->findChild<QLineEdit*>();
    return line && line->hasSelectedText() && line->selectedText() == line->text();
}

QDateTime PickerTyping::withNumber(Kind kind, int number) const
{
    QDateTime value = m_picker->dateTime();
    const QDate date = value.date();
    const QTime time = value.time();
    // A new month or year takes the day typed where it has it, else the day shown as far as
    // it has that.
    const auto dayIn = [&](int year, int month) {
        const int last = QDate(year, month, 1).daysInMonth();
        return QDate(year, month, m_day <= last ? m_day : std::min(date.day(), last));
    };
    switch (kind) {
    case Kind::Day:
        if (number <= date.daysInMonth())
            value.setDate(QDate(date.year(), date.month(), number));
        break;
    case Kind::Month:
    case Kind::MonthName:
        value.setDate(dayIn(date.year(), number));
        break;
    case Kind::Year:
    case Kind::TwoDigitYear:
        value.setDate(dayIn(number, date.month()));
        break;
    case Kind::Hour12:
        value.setTime(QTime(number % 12 + (time.hour() >= 12 ? 12 : 0), time.minute(),
                            time.second(), time.msec()));
        break;
    case Kind::Hour24:
        value.setTime(QTime(number, time.minute(), time.second(), time.msec()));
        break;
    case Kind::Minute:
        value.setTime(QTime(time.hour(), number, time.second(), time.msec()));
        break;
    case Kind::Second:
        value.setTime(QTime(time.hour(), time.minute(), number, time.msec()));
        break;
    case Kind::Millisecond:
        value.setTime(QTime(time.hour(), time.minute(), time.second(), number));
        break;
    case Kind::AmPm:
        value.setTime(
            QTime(time.hour() % 12 + 12 * number, time.minute(), time.second(), time.msec()));
        break;
    case Kind::Other:
        break;
    }
    return value;
}

QList<QStringList> PickerTyping::names(Kind kind, bool longName) const
{
    const QLocale locale = m_picker->locale();
    if (kind == Kind::AmPm)
        return {{locale.amText()}, {locale.pmText()}};
    const QLocale::FormatType form = longName ? QLocale::LongFormat : QLocale::ShortFormat;
    QList<QStringList> months;
    for (int month = 1; month <= 12; ++month)
        months.append({locale.monthName(month, form), locale.standaloneMonthName(month, form)});
    return months;
}

} // namespace controls
