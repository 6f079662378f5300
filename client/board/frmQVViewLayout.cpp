// The board's layout in twips, its marquee line and its title bar.

#include "PanelStatusBar.h"
#include "QVColorValue.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "SpreadGrid.h"
#include "Twips.h"
#include "ctList.h"
#include "frmQVView.h"

#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <cmath>

namespace
{

void Move(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(TwipsToPixels(left), TwipsToPixels(top), std::max(TwipsToPixels(width), 0),
                        std::max(TwipsToPixels(height), 0));
}

int Twips(int pixels)
{
    return PixelsToTwips(pixels);
}

void Shorten(QWidget* widget, int twips)
{
    widget->resize(widget->width(), std::max(widget->height() - TwipsToPixels(twips), 0));
}

} // namespace

void frmQVView::ResizeControls()
{
    const QVSettings& settings = QVMain::Settings();
    // The search panel is as wide as its widest text in the panel's font, at least 3000.
    const int searchWidth =
        blnShowSearch ? std::max(3000, Twips(fmeSearch->layout()->sizeHint().width())) : 0;
    fmeSearch->setVisible(blnShowSearch);
    if (blnShowSearch) {
        fmeSearchGuests->setVisible(ActiveView == 4);
        fmeSearchControls->setVisible(ActiveView != 4);
    }
    // The tool bar is shown and hidden by the view options; in full-screen mode the main frame
    // covers the status bar's place.
    StatusBarBottom->setVisible(!settings.HideStatusBar && !settings.FullScreenMode);
    // The tool bar and the status bar take their room (or give it back) at once.
    layout()->activate();
    // The top bar stands after the ninth button and the placeholder after it keeps Exit at the
    // right: the two together are never under 4600 twips, however many top-bar buttons show.
    ToolbarButtons[9]->setMinimumWidth(
        std::max(0, TwipsToPixels(4600) - fmeTopBar->sizeHint().width()));
    // The central widget lies between the tool bar and the status bar, inside the window's
    // frame: its height is the content height.
    const int top = 0;
    const int height = Twips(centralWidget()->height());
    const int contentWidth = Twips(centralWidget()->width()) - searchWidth;

    if (settings.FullScreenMode) {
        gridStatus->SetScrollBars(Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOff);
        // The window fills the screen: the frame, the grid and the guest list take the whole
        // content area. Placed past its edge they would make the window grow past the screen.
        const QRect area = centralWidget()->rect();
        for (QWidget* covering : {static_cast<QWidget*>(fmeMain), static_cast<QWidget*>(gridStatus),
                                  static_cast<QWidget*>(ctGuestLog)})
            covering->setGeometry(area);
        m_tabGroupsHeight = Twips(area.height());
        gridStatus->SetActiveCell(1, 1);
    } else {
        // The view tab strip follows the main frame's new size at once.
        Move(fmeSearch, 0, top, searchWidth, height);
        Move(shpSearch, 0, 0, searchWidth, height - 225);
        Move(fmeMain, searchWidth, top, contentWidth, height);
        Move(TabCategories, 0, 100, Twips(fmeMain->width()), Twips(fmeMain->height()) - 200);
        // Standing down the strip's edge, the tabs' hint is their summed height and the width
        // of the widest one in the strip's font.
        const QSize tabs = TabCategories->count() > 0 ? TabCategories->sizeHint() : QSize();
        const int tabsHeight = Twips(tabs.height());
        const int tabsWidth = Twips(tabs.width());
        const int stripHeight = Twips(TabCategories->height());
        int n = 1;
        if (stripHeight > 0 && stripHeight < tabsHeight)
            n = int(std::nearbyint(double(tabsHeight) / stripHeight));
        // One column of view tabs is 400 twips, or as wide as its tabs in their font.
        const int column = std::max(400, tabsWidth + 70);
        gridStatus->SetScrollBars(ActiveView == 2 ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded,
                                  Qt::ScrollBarAsNeeded);
        const int mainWidth = Twips(fmeMain->width());
        const int mainHeight = Twips(fmeMain->height());
        const bool hideViewTabs = settings.HideViewTabs;
        const int groupsLeft = hideViewTabs ? 0 : n * (column - 70);
        const int groupsWidth = hideViewTabs ? mainWidth - 100 : mainWidth - groupsLeft - 120;
        m_tabGroupsHeight = mainHeight - 200;
        Move(TabGroups, groupsLeft, 100, groupsWidth, Twips(TabGroups->sizeHint().height()));
        TabCategories->setVisible(!hideViewTabs);
        TabGroups->setVisible(!settings.HideGroupTabs && ActiveView != 4);
        const int clientTop = settings.HideGroupTabs ? 0 : Twips(TabGroups->height());
        const int gridLeft = hideViewTabs ? 50 : n * column;
        const int gridWidth = hideViewTabs ? mainWidth - 250 : mainWidth - gridLeft - 250 + n * 25;
        Move(gridStatus, gridLeft, clientTop + 100, gridWidth,
             m_tabGroupsHeight - (clientTop + 100));
        Move(ctGuestLog, gridLeft, 200, gridWidth, m_tabGroupsHeight - 200);
    }
    LoadMarquee();
    FormatGridSize(false);
    gridStatus->SetReDraw(false);
    ExpandGrid(false, true);
    if (!settings.FullScreenMode)
        ExpandGrid(true, true);
    gridStatus->SetReDraw(true);
}

void frmQVView::LoadMarquee()
{
    const QVSettings& settings = QVMain::Settings();
    tmrMarqueeScroll->stop();
    if (settings.MarqueeText.isEmpty() ||
        !(settings.FullScreenMode || settings.MarqueeFullScreenOnly == 0)) {
        fmeMarquee->hide();
        return;
    }
    // A plain-text label shows "&" as typed.
    lblMarquee->setText(settings.MarqueeText.trimmed() + QLatin1Char(' '));
    QFont font = lblMarquee->font();
    font.setPointSize(std::max<int>(settings.MarqueeFontSize, 1));
    lblMarquee->setFont(font);
    QPalette colours = lblMarquee->palette();
    colours.setColor(QPalette::WindowText, ColorFromValue(QVMain::Functions().GetBackColorValue(
                                               settings.MarqueeFontColorCode)));
    lblMarquee->adjustSize();
    const int h = Twips(lblMarquee->height());
    const int frameWidth = Twips(fmeMain->width()) - 20;
    // At the main frame's foot; in full-screen mode, where the frame covers the content area,
    // a little above it.
    const int frameTop = Twips(fmeMain->height()) - h - (settings.FullScreenMode ? 50 : 0);
    Move(fmeMarquee, 10, frameTop, frameWidth, h);
    for (QWidget* shortened :
         {static_cast<QWidget*>(TabCategories), static_cast<QWidget*>(gridStatus),
          static_cast<QWidget*>(ctGuestLog)})
        Shorten(shortened, h - 100);
    m_tabGroupsHeight -= h - 100;
    const QColor background =
        settings.FullScreenMode
            ? (ctGuestLog->isVisible() ? ctGuestLog->palette().color(QPalette::Base)
                                       : gridStatus->palette().color(QPalette::Base))
            : fmeMain->palette().color(QPalette::Window);
    QPalette frameColours = fmeMarquee->palette();
    frameColours.setColor(QPalette::Window, background);
    fmeMarquee->setPalette(frameColours);
    colours.setColor(QPalette::Window, background);
    lblMarquee->setPalette(colours);
    const int labelWidth = Twips(lblMarquee->width());
    if (settings.MarqueeScrolling || labelWidth > frameWidth) {
        m_marqueeLeft = 0;
    } else {
        const int w = settings.FullScreenMode ? Twips(width()) : frameWidth;
        m_marqueeLeft = int(std::nearbyint(w / 2.0 - labelWidth / 2.0));
    }
    lblMarquee->move(TwipsToPixels(m_marqueeLeft), 0);
    if (settings.MarqueeScrolling) {
        tmrMarqueeScroll->setInterval(100);
        tmrMarqueeScroll->start();
    }
    fmeMarquee->show();
    fmeMarquee->raise();
}

void frmQVView::tmrMarqueeScroll_Timer()
{
    if (m_marqueeLeft + Twips(lblMarquee->width()) > 0)
        m_marqueeLeft -= QVMain::Settings().MarqueeScrollRate * 10;
    else
        m_marqueeLeft = Twips(fmeMarquee->width());
    lblMarquee->move(TwipsToPixels(m_marqueeLeft), 0);
}

void frmQVView::ShowTitleBar(bool bState)
{
    const bool wasVisible = isVisible();
    if (bState) {
        blnTitleBarHidden = false;
        setWindowTitle(FormTag(this));
        setWindowFlag(Qt::FramelessWindowHint, false);
        // Over the grid in full-screen mode the pointer may have been hidden.
        QVMain::Functions().HideMouseCursor(false);
    } else {
        blnTitleBarHidden = true;
        setWindowTitle(QString());
        setWindowFlag(Qt::FramelessWindowHint, true);
    }
    if (wasVisible)
        show();
}
