#include "frmQVStaticComment.h"

#include "Dialogs.h"
#include "ErrorFrame.h"
#include "QVBoardRequests.h"
#include "QVCancelRole.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVMain.h"
#include "QVStatusRow.h"
#include "QVUser.h"
#include "SharedStatement.h"
#include "StatementAnswer.h"
#include "Twips.h"
#include "TypedText.h"
#include "modQVErrorManagement.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{

void Place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                        TwipsToPixels(height));
}

QLabel* RightLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

std::shared_ptr<QVStatusRow>& frmQVStaticComment::SelectedStatusRow()
{
    static std::shared_ptr<QVStatusRow> row;
    if (!row)
        row = std::make_shared<QVStatusRow>();
    return row;
}

frmQVStaticComment::frmQVStaticComment()
{
    setObjectName(QStringLiteral("frmQVStaticComment"));
    SetFormTag(this, QStringLiteral("MODAL"));
    setWindowTitle(QStringLiteral("Quorvane Static Comment"));
    // The frame ends as far below Save and Cancel as it starts above the window's top; the
    // hidden key labels under them need no room.
    constexpr int kFrameTop = 120;
    constexpr int kButtonsBottom = 1530 + 525;
    constexpr int kFrameHeight = kButtonsBottom + kFrameTop;
    setFixedSize(TwipsToPixels(6000), TwipsToPixels(kFrameTop + kFrameHeight + kFrameTop));

    fmeStaticComment = new QFrame(this);
    fmeStaticComment->setFrameShape(QFrame::Box);
    Place(fmeStaticComment, 180, kFrameTop, 5640, kFrameHeight);
    QFrame* frame = fmeStaticComment;
    Label4 = new QLabel(QStringLiteral("Receptionist Static Comment"), frame);
    QFont headingFont(QStringLiteral("MS Sans Serif"), 12);
    headingFont.setBold(true);
    headingFont.setUnderline(true);
    Label4->setFont(headingFont);
    Label4->setAlignment(Qt::AlignCenter);
    Place(Label4, 923, 120, 4155, 375);
    lblName = RightLabel(QStringLiteral("Name:"), frame);
    Place(lblName, 60, 540, 990, 255);
    lblFullName = new QLabel(frame);
    lblFullName->setTextFormat(Qt::PlainText);
    Place(lblFullName, 1140, 540, 3615, 255);
    lblStaticComment = RightLabel(QStringLiteral("Comment:"), frame);
    Place(lblStaticComment, 60, 1005, 990, 255);
    txtStaticComment = new QLineEdit(frame);
    txtStaticComment->setMaxLength(100);
    Place(txtStaticComment, 1140, 975, 4125, 285);
    cmdSave = new QPushButton(QStringLiteral("Save"), frame);
    cmdSave->setDefault(true);
    Place(cmdSave, 1823, 1530, 1095, 525);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), frame);
    Place(cmdCancel, 3083, 1530, 1095, 525);
    lblUserSys = new QLabel(QStringLiteral("Hidden UserSys"), frame);
    lblUserSys->hide();
    lblContactSys = new QLabel(QStringLiteral("Hidden ContactSys"), frame);
    lblContactSys->hide();

    connect(cmdSave, &QPushButton::clicked, this, &frmQVStaticComment::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmQVStaticComment::cmdCancel_Click);
    new QVCancelRole(this, cmdCancel);
    Form_Load();
}

void frmQVStaticComment::Form_Load()
{
    QVStatusRow& row = *SelectedStatusRow();
    SetFormTag(lblUserSys, QString::number(row.User().UserSys()));
    SetFormTag(lblContactSys, QString::number(row.Contact().ContactSys));
    lblFullName->setText(row.Contact().FullName());
    txtStaticComment->setText(row.StaticComment);
    txtStaticComment->selectAll();
}

void frmQVStaticComment::cmdSave_Click()
{
    if (!TypedTextCanBeSent(txtStaticComment->text())) {
        txtStaticComment->setFocus();
        return;
    }
    ErrorFrame frame(QStringLiteral("frmStaticComment:cmdSave_Click"));
    bool accepted = false;
    frame.Step([&] {
        const QVDataAccess& da = QVMain::DataAccess();
        g_strSQL = QStringLiteral("EXEC qv_InsertUpdateStaticComment ") +
                   da.DBIn(FormTag(lblUserSys), false, false) + QLatin1Char(',') +
                   da.DBIn(FormTag(lblContactSys), false, false) + QLatin1Char(',') +
                   da.DBIn(txtStaticComment->text(), false, false);
        accepted = SendChangeStatement(g_strSQL);
    });
    if (frame.Ended())
        return;
    if (!accepted) {
        modQVErrorManagement::TellRefusal(
            QStringLiteral("The Quorvane Server did not accept this receptionist comment."),
            dialogs::vbCritical, QStringLiteral("Comment Not Saved"));
        return;
    }
    SelectedStatusRow()->StaticComment = txtStaticComment->text();
    QVBoardRequests::Current().ReloadGrid(false);
    accept();
}

void frmQVStaticComment::cmdCancel_Click()
{
    reject();
}
