#pragma once

#include <QCheckBox>

// A check box with the classic three values: 0 clear, 1 checked, 2 grey. The program may set
// any of them; a click by the user toggles between clear and checked (grey becomes checked).
// stateChanged fires on every change of value, whoever made it, and not when the value stays.
class QVCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit QVCheckBox(const QString& text, QWidget* parent = nullptr);

    int Value() const;
    // 0 clears, 2 greys, any other number checks.
    void SetValue(int value);

protected:
    void nextCheckState() override;
};
