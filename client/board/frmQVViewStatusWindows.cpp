// The status windows the board opens: the status dialog, the receptionist comment and the
// status history review.

#include "frmQVStaticComment.h"
#include "frmQVStatus.h"
#include "frmQVStatusHistoryReview.h"
#include "frmQVView.h"

#include <QPointer>

void frmQVView::ShowStatusDialog(const std::shared_ptr<QVStatusRow>& row,
                                 qint32 lngPreselectStatusSys)
{
    frmQVStatus::ShowForRow(row, lngPreselectStatusSys);
}

void frmQVView::ShowStaticComment(const std::shared_ptr<QVStatusRow>& row)
{
    frmQVStaticComment::Unload();
    frmQVStaticComment::SelectedStatusRow() = row;
    QPointer<frmQVStaticComment> window = &frmQVStaticComment::Form();
    window->exec();
    if (window)
        frmQVStaticComment::Unload();
}

void frmQVView::ShowStatusHistoryReview(const QString& strName, qint32 lngContactSys,
                                        const QDate& dateIn)
{
    frmQVStatusHistoryReview::LoadStatusHistoryReview(strName, lngContactSys, dateIn, true, 1);
}
