#include "frmQVTimeCardSelection.h"

#include "Pictures.h"
#include "QVCancelRole.h"
#include "QVMain.h"
#include "QVUser.h"
#include "Twips.h"
#include "frmQVTimeCardsCreate.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

namespace
{

QRect TwipsRect(int left, int top, int width, int height)
{
    return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                 TwipsToPixels(height));
}

void Place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(TwipsRect(left, top, width, height));
}

// A graphical button with its picture, its caption at 12 points.
QToolButton* BigButton(const QString& caption, const QString& picture, QWidget* parent,
                       const QRect& geometry)
{
    QToolButton* button = desktop::PictureButton(caption, picture, parent, geometry);
    QFont font = button->font();
    font.setPointSizeF(12);
    button->setFont(font);
    return button;
}

} // namespace

frmQVTimeCardSelection::frmQVTimeCardSelection()
{
    setObjectName(QStringLiteral("frmQVTimeCardSelection"));
    setWindowTitle(QStringLiteral("Timecard Selection"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(TwipsToPixels(3855), TwipsToPixels(4740));

    lblLeaveNoteTitle = new QLabel(QStringLiteral("Time Records"), this);
    lblLeaveNoteTitle->setAlignment(Qt::AlignCenter);
    lblLeaveNoteTitle->setWordWrap(true);
    QFont title = lblLeaveNoteTitle->font();
    title.setBold(true);
    title.setPointSizeF(13.5);
    lblLeaveNoteTitle->setFont(title);
    Place(lblLeaveNoteTitle, 555, 135, 2775, 375);
    cmdReviewTimeRecords =
        BigButton(QStringLiteral("Review Time Records"), QStringLiteral("appointment-soon"), this,
                  TwipsRect(345, 690, 3180, 930));
    cmdReviewTimecards =
        BigButton(QStringLiteral("Review Timecards"), QStringLiteral("x-office-calendar"), this,
                  TwipsRect(345, 1845, 3180, 930));
    cmdCreateTimeCards =
        BigButton(QStringLiteral("Create Timecards"), QStringLiteral("document-new"), this,
                  TwipsRect(330, 3000, 3180, 930));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    Place(cmdCancel, 1140, 4170, 1590, 450);

    connect(cmdReviewTimeRecords, &QToolButton::clicked, this,
            &frmQVTimeCardSelection::cmdReviewTimeRecords_Click);
    connect(cmdReviewTimecards, &QToolButton::clicked, this,
            &frmQVTimeCardSelection::cmdReviewTimecards_Click);
    connect(cmdCreateTimeCards, &QToolButton::clicked, this,
            &frmQVTimeCardSelection::cmdCreateTimeCards_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmQVTimeCardSelection::cmdCancel_Click);
    new QVCancelRole(this, cmdCancel);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    Form_Load();
}

void frmQVTimeCardSelection::Form_Load()
{
    const QVUser& user = QVMain::ActiveUser();
    const bool viewOthers = user.CheckSecurity(10000018);
    const bool administrator = user.CheckSecurity(10000000);
    cmdCreateTimeCards->setEnabled(viewOthers || administrator);
}

void frmQVTimeCardSelection::cmdReviewTimeRecords_Click()
{
    cmdReviewTimeRecords->setEnabled(false);
    close();
    emit TimeRecordReviewRequested();
}

void frmQVTimeCardSelection::cmdReviewTimecards_Click()
{
    cmdReviewTimecards->setEnabled(false);
    close();
    emit TimeCardsReviewRequested();
}

void frmQVTimeCardSelection::cmdCreateTimeCards_Click()
{
    cmdCreateTimeCards->setEnabled(false);
    close();
    frmQVTimeCardsCreate& wizard = frmQVTimeCardsCreate::Form();
    wizard.show();
    wizard.raise();
    wizard.activateWindow();
}

void frmQVTimeCardSelection::cmdCancel_Click()
{
    close();
}
