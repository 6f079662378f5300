#pragma once

#include "QVColorValue.h"

#include <QLineEdit>

// A disabled text box whose background shows a colour, kept as a platform colour value.
class QVColorBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit QVColorBox(QWidget* parent = nullptr) : QLineEdit(parent)
    {
        setEnabled(false);
        setReadOnly(true);
        SetBackColor(0);
    }

    qint32 BackColor() const { return m_backColor; }
    void SetBackColor(qint32 value)
    {
        m_backColor = value;
        QPalette pal = palette();
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            pal.setColor(group, QPalette::Base, ColorFromValue(value));
        setPalette(pal);
    }

private:
    qint32 m_backColor = 0;
};
