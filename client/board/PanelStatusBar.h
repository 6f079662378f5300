#pragma once

#include <QHash>
#include <QStatusBar>
#include <QString>

class QLabel;
class QTimer;

// A status bar of keyed text panels.
class PanelStatusBar : public QStatusBar
{
    Q_OBJECT

public:
    explicit PanelStatusBar(QWidget* parent = nullptr);

    // Adds a panel under its key; stretch as in QStatusBar::addPermanentWidget.
    QLabel* AddPanel(const QString& key, int stretch = 0);
    QLabel* Panel(const QString& key) const { return m_panels.value(key); }
    void SetPanelText(const QString& key, const QString& text);
    QString PanelText(const QString& key) const;
    // Two panels at the right end that show the current date and time, kept by a clock.
    void AddClockPanels();

private:
    void ShowClock();

    QHash<QString, QLabel*> m_panels;
    QLabel* m_date = nullptr;
    QLabel* m_time = nullptr;
};
