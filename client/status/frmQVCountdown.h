#pragma once

#include "QVForm.h"

#include <QWidget>

class QLabel;
class QTimer;

// A small borderless window in the bottom right corner of the work area, above all others,
// that counts down to the signed-in user's expected return. Its tag holds what it counts:
// "StatusSys|ReturnDateTime|UpdatedDateTime|". Closing (unloading) it stops the count.
class frmQVCountdown : public QVForm<frmQVCountdown, QWidget>
{
    Q_OBJECT

public:
    frmQVCountdown();

    // Clears the text, keeps the three values in the tag, shows the first text at once and
    // shows the window.
    void LoadForm(const QString& strStatusSys, const QString& strReturnDateTime,
                  const QString& strUpdatedDateTime);

    QLabel* lblCountdown = nullptr;
    QTimer* tmrCountdown = nullptr;
    QTimer* tmrFlash = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Places the window in the work area's corner and sets its look.
    void Form_Load();
    // Its bottom right corner 125 twips left of the work area's and 25 above it.
    void PlaceInCorner();
    void tmrCountdown_Timer();
    void tmrFlash_Timer();
    // Red when the span is nearly over (its last 5 %, or the last 30 seconds), else black.
    void ShowCounterValue(qint32 lngCountdown);

    qint32 lngTotalSeconds = 0;
};
