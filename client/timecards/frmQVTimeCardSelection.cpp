#include "frmQVTimeCardSelection.h"

#include "QVMain.h"
#include "QVUser.h"
#include "Twips.h"
#include "frmQVTimeCardsCreate.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace
{

void Place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                        TwipsToPixels(height));
}

QPushButton* BigButton(const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    QFont font = button->font();
    font.setPointSizeF(12);
    button->setFont(font);
    return button;
}

} // namespace

frmQVTimeCardSelection::frmQVTimeCardSelection()
{
    setObjectName(QStringLiteral("frmQVTimeCardSelection"));
    setAttribute(Qt::WA_DeleteOnClose);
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
    cmdReviewTimeRecords = BigButton(QStringLiteral("Review Time Records"), this);
    Place(cmdReviewTimeRecords, 345, 690, 3180, 930);
    cmdReviewTimecards = BigButton(QStringLiteral("Review Timecards"), this);
    Place(cmdReviewTimecards, 345, 1845, 3180, 930);
    cmdCreateTimeCards = BigButton(QStringLiteral("Create Timecards"), this);
    Place(cmdCreateTimeCards, 330, 3000, 3180, 930);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    Place(cmdCancel, 1140, 4170, 1590, 450);
    for (QPushButton* button :
         {cmdReviewTimeRecords, cmdReviewTimecards, cmdCreateTimeCards, cmdCancel})
        button->setAutoDefault(false);

    connect(cmdReviewTimeRecords, &QPushButton::clicked, this,
            &frmQVTimeCardSelection::cmdReviewTimeRecords_Click);
    connect(cmdReviewTimecards, &QPushButton::clicked, this,
            &frmQVTimeCardSelection::cmdReviewTimecards_Click);
    connect(cmdCreateTimeCards, &QPushButton::clicked, this,
            &frmQVTimeCardSelection::cmdCreateTimeCards_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmQVTimeCardSelection::cmdCancel_Click);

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
    hide();
    emit TimeRecordReviewRequested();
    deleteLater();
}

void frmQVTimeCardSelection::cmdReviewTimecards_Click()
{
    cmdReviewTimecards->setEnabled(false);
    hide();
    emit TimeCardsReviewRequested();
    deleteLater();
}

void frmQVTimeCardSelection::cmdCreateTimeCards_Click()
{
    cmdCreateTimeCards->setEnabled(false);
    hide();
    deleteLater();
    frmQVTimeCardsCreate& wizard = frmQVTimeCardsCreate::Form();
    wizard.show();
    wizard.raise();
    wizard.activateWindow();
}

void frmQVTimeCardSelection::cmdCancel_Click()
{
    hide();
    deleteLater();
}

void frmQVTimeCardSelection::reject()
{
    cmdCancel->click();
}
