#pragma once

#include "QVForm.h"

#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTimer;
class QVColorBox;
class QVColorPicker;

// The organisation's marquee line: its text, font size and colour, whether it runs and how
// fast, and whether it shows only in full-screen mode, with a live sample. Save sends the
// values to the server and takes them into the settings once the server has agreed.
class frmQVMarqueeSettings : public QVForm<frmQVMarqueeSettings, QDialog>
{
    Q_OBJECT

public:
    frmQVMarqueeSettings();

    void Form_Load();
    void UpdateMarqueeSample();
    void EnableScrollControls(bool blnEnable);

    void txtMarqueeText_Change();
    void txtMarqueeText_GotFocus();
    void txtMarqueeFontSize_GotFocus();
    void txtMarqueeFontSize_KeyPress(qint16& KeyAscii);
    void txtMarqueeFontSize_Change();
    void txtMarqueeFontSize_LostFocus();
    void cmdFontColorSelection_Click();
    void ctlColorPicker_SelectionColor(qint32 lngColorSys);
    void ctlColorPicker_SelectionCancel();
    void chkMarqueeScrolling_Click();
    void tmrMarqueeScroll_Timer();
    void cmdReset_Click();
    void cmdSave_Click();
    void cmdCancel_Click();

    QLabel* lblMarqueeText = nullptr;
    QLineEdit* txtMarqueeText = nullptr;
    QLabel* lblMarqueeFontSize = nullptr;
    QLineEdit* txtMarqueeFontSize = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lblMarqueeFontColorCode = nullptr;
    QVColorBox* txtMarqueeFontColorBG = nullptr;
    QPushButton* cmdFontColorSelection = nullptr;
    QVColorPicker* ctlColorPicker = nullptr;
    QCheckBox* chkMarqueeScrolling = nullptr;
    QLabel* lblMarqueeScrollRate = nullptr;
    QLabel* lblMarqueeScrollRateSlow = nullptr;
    QScrollBar* scrMarqueeScrollRate = nullptr;
    QLabel* lblMarqueeScrollRateFast = nullptr;
    QCheckBox* chkMarqueeFullScreenOnly = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label1 = nullptr;
    QFrame* fmeMarqueeSample = nullptr;
    QLabel* lblMarqueeSample = nullptr;
    QTimer* tmrMarqueeScroll = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdReset = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void Form_Unload(int& Cancel) override;

private:
    bool blnLoading = false;
};
