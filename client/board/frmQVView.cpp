#include "frmQVView.h"

#include "PanelStatusBar.h"

#include <QTimer>

frmQVView::frmQVView()
{
    setObjectName(QStringLiteral("frmQVView"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Quorvane"));

    StatusBarBottom = new PanelStatusBar(this);
    StatusBarBottom->setObjectName(QStringLiteral("StatusBarBottom"));
    StatusBarBottom->AddPanel(QStringLiteral("status"), 1);
    StatusBarBottom->AddPanel(QStringLiteral("chatstatus"));
    setStatusBar(StatusBarBottom);

    tmrRefresh = new QTimer(this);
    tmrRefresh->setObjectName(QStringLiteral("tmrRefresh"));
    tmrRefresh->setInterval(1000);

    QVBoardRequests::Install(this);
}

frmQVView::~frmQVView()
{
    QVBoardRequests::Install(nullptr);
}

void frmQVView::LoadLegendColors()
{
    // The board has no legend yet: nothing to colour.
}

void frmQVView::UpdateChatStatus(qint32 ContactSys, bool blnSignedIn)
{
    if (blnSignedIn)
        m_chatContacts.insert(ContactSys);
    else
        m_chatContacts.remove(ContactSys);
}
