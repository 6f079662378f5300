// The status windows the board opens: the status dialog, the receptionist comment and the
// status history review. They are not part of the program yet: each opens nothing.

#include "frmQVView.h"

void frmQVView::ShowStatusDialog(const std::shared_ptr<QVStatusRow>& row,
                                 qint32 lngPreselectStatusSys)
{
    Q_UNUSED(row);
    Q_UNUSED(lngPreselectStatusSys);
}

void frmQVView::ShowStaticComment(const std::shared_ptr<QVStatusRow>& row)
{
    Q_UNUSED(row);
}

void frmQVView::ShowStatusHistoryReview(const QString& strName, qint32 lngContactSys,
                                        const QDate& dateIn)
{
    Q_UNUSED(strName);
    Q_UNUSED(lngContactSys);
    Q_UNUSED(dateIn);
}
