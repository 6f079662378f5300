#pragma once

#include <QWidget>

class QStackedWidget;
class QShortcut;
class QTabBar;

// The index-tab container: a strip of tabs over a stack of pages, the pages' captions given as
// one text with a "|" between them. Every change of the current tab, by a click or by
// SetCurrTab, first raises BeforeSwitch, which may cancel it, and then Switch once the new page
// shows. A disabled tab cannot be chosen by the user; its page, while current, stays usable.
// While BeforeSwitch runs (it may wait on the server) the strip takes no clicks and
// SetCurrTab does nothing, so one change runs at a time. Ctrl+Tab and Ctrl+Shift+Tab, with the
// focus on a page or the strip, bring the next or the previous enabled tab forward as a click
// would, and the focus goes into that page. A wizard's pages change only through the program
// (its Next and Back): the keys change nothing there, and the focus goes into each page shown.
class QVIndexTab : public QWidget
{
    Q_OBJECT

public:
    explicit QVIndexTab(QWidget* parent = nullptr);

    // One page per "|"-separated segment; pages are created or dropped to match.
    void SetCaption(const QString& caption);
    QString Caption() const;
    int TabCount() const;
    // The page widget of a tab, for its controls; nullptr out of range.
    QWidget* Page(int index) const;

    int CurrTab() const;
    // Makes a tab current as a click would (events included); a disabled tab is taken too.
    void SetCurrTab(int index);

    // Whether a change is being decided (BeforeSwitch is running).
    bool Switching() const { return m_switching; }

    bool TabEnabled(int index) const;
    void SetTabEnabled(int index, bool enabled);

    // A wizard's pages (off at start).
    void SetWizard(bool wizard);
    bool Wizard() const { return m_wizard; }

    // Display option: the tabs share the strip's whole width.
    void SetTabsFillStrip(bool fill);
    bool TabsFillStrip() const;

signals:
    void BeforeSwitch(int oldTab, int newTab, bool& cancel);
    void Switch(int oldTab, int newTab);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TabBarChanged(int index);
    void StepTab(bool forward);
    void FocusIntoPage(int index);

    QTabBar* m_bar = nullptr;
    QStackedWidget* m_pages = nullptr;
    QShortcut* m_next = nullptr;
    QShortcut* m_previous = nullptr;
    int m_current = -1;
    bool m_reverting = false;
    bool m_switching = false;
    bool m_wizard = false;
    // The strip has had the focus since the window was last shown.
    bool m_stripFocused = false;
};
