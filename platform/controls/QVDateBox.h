#pragma once

#include <QDateTime>
#include <QWidget>

class QCheckBox;
class QDateTimeEdit;

// A date (or time) box that may be empty: a tick box beside the picker says whether it holds a
// value. The display format is the picker's ("MM/dd/yy", "hh:mm tt"); the picker is never
// narrower than its widest text.
class QVDateBox : public QWidget
{
    Q_OBJECT

public:
    explicit QVDateBox(const QString& displayFormat, bool canBeEmpty, QWidget* parent = nullptr);

    // The value; an invalid QDateTime while the box is empty.
    QDateTime Value() const;
    // Sets the value; an invalid one empties the box (when it can be empty).
    void SetValue(const QDateTime& value);
    bool IsEmpty() const;
    void SetEmpty();
    QDateTimeEdit* Picker() const { return m_picker; }

signals:
    void Changed();

protected:
    void changeEvent(QEvent* event) override;

private:
    void showState();
    void fitPicker();

    QCheckBox* m_hasValue = nullptr;
    QDateTimeEdit* m_picker = nullptr;
};
