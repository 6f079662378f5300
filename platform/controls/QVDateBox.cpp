#include "QVDateBox.h"

#include "PickerTyping.h"
#include "TabLeavingPicker.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QHBoxLayout>

QVDateBox::QVDateBox(const QString& displayFormat, bool canBeEmpty, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    if (canBeEmpty) {
        m_hasValue = new QCheckBox(this);
        m_hasValue->setObjectName(QStringLiteral("hasValue"));
        layout->addWidget(m_hasValue);
        connect(m_hasValue, &QCheckBox::toggled, this, [this] {
            showState();
            emit Changed();
        });
    }
    m_picker = new TabLeavingPicker<QDateTimeEdit>(QDateTime::currentDateTime(), this);
    m_picker->setDisplayFormat(controls::PickerDisplayFormat(displayFormat));
    controls::PickerTyping::Install(m_picker);
    m_picker->setCalendarPopup(!displayFormat.startsWith(QLatin1Char('h')));
    fitPicker();
    layout->addWidget(m_picker, 1);
    connect(m_picker, &QDateTimeEdit::dateTimeChanged, this, &QVDateBox::Changed);
    if (m_hasValue)
        m_hasValue->setChecked(true);
}

QDateTime QVDateBox::Value() const
{
    return IsEmpty() ? QDateTime() : m_picker->dateTime();
}

void QVDateBox::SetValue(const QDateTime& value)
{
    if (!value.isValid()) {
        SetEmpty();
        return;
    }
    m_picker->setDateTime(value);
    if (m_hasValue)
        m_hasValue->setChecked(true);
}

bool QVDateBox::IsEmpty() const
{
    return m_hasValue && !m_hasValue->isChecked();
}

void QVDateBox::SetEmpty()
{
    if (m_hasValue)
        m_hasValue->setChecked(false);
}

void QVDateBox::showState()
{
    m_picker->setEnabled(isEnabled() && !IsEmpty());
}

void QVDateBox::fitPicker()
{
    // The picker's hint measures the widest text of its format (a time with its marker).
    m_picker->setMinimumWidth(m_picker->sizeHint().width());
}

void QVDateBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        showState();
    else if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitPicker();
    QWidget::changeEvent(event);
}
