/*
 * Shows an organization's general settings in a check list and lets an administrator change them.
 * The page has two states, browsing and editing, and the caption of the Edit button is what tells
 * them apart. BuildGeneralSettings reads the stored values and returns the page to browsing;
 * Cancel and a successful save both end there. Each list row keeps its database column as cargo,
 * the loaded value as its number and the current value as its check, so a save can compare the
 * last two. The support address is compared in the same way with a copy kept on its box.
 */
#include "AdminAnswers.h"
#include "DesignPlaces.h"
#include "Dialogs.h"
#include "OrganizationSettingsRules.h"
#include "QVCancelRole.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVError.h"
#include "QVForm.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "SelectAllOnFocus.h"
#include "SharedStatement.h"
#include "Twips.h"
#include "ctList.h"
#include "frmQVAdmin.h"
#include "frmQVMarqueeSettings.h"
#include "frmQVOrganizationOperationHours.h"
#include "modQVErrorManagement.h"

#include <QApplication>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <algorithm>

namespace
{

// Gives the box the same background in all three palette groups, so a disabled box shows the
// chosen role rather than the style's own disabled color.
void setBoxBackground(QLineEdit* box, QPalette::ColorRole role)
{
    QPalette palette = box->palette();
    // The color comes from the application's palette, because the box's own Base has already been
    // overwritten by earlier calls.
    const QColor color = QApplication::palette().color(QPalette::Active, role);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, color);
    box->setPalette(palette);
}

// The address as loaded, which the save compares with.
QString loadedAddress(const QLineEdit* box)
{
    // Before the first load the property is unset, and an invalid QVariant converts to an empty
    // string.
    return box->property("Tag").toString();
}

// Shows a small window modal over the program, loading it on first use.
template <class Window> void showModal()
{
    Window& window = Window::Form();
    // Modality must be set before show(), since Qt ignores a change of it while the window is
    // visible. Unlike exec(), show() returns at once, so callers do not wait for the window to
    // close.
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace

// Creates the controls and connects them, but reads no data; the rows come later from
// BuildGeneralSettings. Each control has the frame as its parent and the frame has the page, so Qt
// deletes them together with the page.
void frmQVAdmin::CreateCompanyPage(QWidget* page)
{
    auto* frame = new QGroupBox(QStringLiteral("General Settings"), page);
    frame->setObjectName(QStringLiteral("fmeGeneralSettings"));
    frame->setGeometry(admin::TwipsRect(180, 90, 5460, 6135));
    admin::UseDesignType(frame);

    ctOrganizationSettings = new ctList(frame);
    ctOrganizationSettings->setObjectName(QStringLiteral("ctOrganizationSettings"));
    // Positions are in twips as left, top, width and height. The list, the address box and Cancel
    // share a right edge: 210 + 5025, 2115 + 3120 and 4035 + 1200 all give 5235. Move one and the
    // others need to follow.
    ctOrganizationSettings->setGeometry(admin::TwipsRect(210, 270, 5025, 4605));
    lblSupportToEmail = admin::PlacedLabel(QStringLiteral("Support To Email Address:"), frame,
                                           admin::TwipsRect(210, 5055, 1890, 225), true);
    lblSupportToEmail->setEnabled(false);
    txtSupportToEmail = new QLineEdit(frame);
    txtSupportToEmail->setObjectName(QStringLiteral("txtSupportToEmail"));
    txtSupportToEmail->setGeometry(admin::TwipsRect(2115, 5010, 3120, 315));
    txtSupportToEmail->setEnabled(false);
    setBoxBackground(txtSupportToEmail, QPalette::Button);
    cmdMarqueeSettings = admin::PlacedButton(QStringLiteral("cmdMarqueeSettings"),
                                             QStringLiteral("Marquee Settings"), frame,
                                             admin::TwipsRect(210, 5460, 1200, 525));
    cmdManageOperationHours = admin::PlacedButton(QStringLiteral("cmdManageOperationHours"),
                                                  QStringLiteral("&Manage Hours of Operation"),
                                                  frame, admin::TwipsRect(1470, 5460, 1200, 525));
    cmdEditGeneralSettings =
        admin::PlacedButton(QStringLiteral("cmdEditGeneralSettings"), QStringLiteral("&Edit"),
                            frame, admin::TwipsRect(2775, 5460, 1200, 525));
    cmdCancelGeneralSettings =
        admin::PlacedButton(QStringLiteral("cmdCancelGeneralSettings"), QStringLiteral("&Cancel"),
                            frame, admin::TwipsRect(4035, 5460, 1200, 525));
    cmdCancelGeneralSettings->setEnabled(false);
    for (QPushButton* cmd : {cmdMarqueeSettings, cmdManageOperationHours})
        cmd->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; }"));
    // QPushButton does not wrap its text, so the two long captions are broken by hand. The padding
    // is removed above to leave room for the second line.
    cmdMarqueeSettings->setText(QStringLiteral("Marquee\nSettings"));
    cmdManageOperationHours->setText(QStringLiteral("&Manage Hours\nof Operation"));

    connect(ctOrganizationSettings, &ctList::Setup, this,
            &frmQVAdmin::ctOrganizationSettings_Setup);
    // The list reports only a row, while the handlers also take a column. The lambdas pass 1, and
    // the handlers leave that argument unused.
    connect(ctOrganizationSettings, &ctList::CheckChanged, this,
            [this](int row, qint16 state) { ctOrganizationSettings_CheckChanged(row, 1, state); });
    connect(ctOrganizationSettings, &ctList::RowDoubleClick, this,
            [this](int row) { ctOrganizationSettings_DoubleClick(row, 1); });
    connect(ctOrganizationSettings, &ctList::RowHover, this,
            [this](int row) { ctOrganizationSettings_MouseOver(row, 1); });
    focusrule::SelectAllOnFocus(txtSupportToEmail);
    connect(cmdEditGeneralSettings, &QPushButton::clicked, this,
            &frmQVAdmin::cmdEditGeneralSettings_Click);
    connect(cmdCancelGeneralSettings, &QPushButton::clicked, this,
            &frmQVAdmin::cmdCancelGeneralSettings_Click);
    connect(cmdManageOperationHours, &QPushButton::clicked, this,
            &frmQVAdmin::cmdManageOperationHours_Click);
    connect(cmdMarqueeSettings, &QPushButton::clicked, this, &frmQVAdmin::cmdMarqueeSettings_Click);
}

// Defines the columns when the list asks for them. Columns count from 1 here: 1 holds the check
// and 2 the description, which is also the column BuildGeneralSettings sorts by.
void frmQVAdmin::ctOrganizationSettings_Setup()
{
    ctOrganizationSettings->ClearColumns();
    // Must match the character that BuildGeneralSettings puts in front of each caption, or the
    // caption would land in the check column.
    ctOrganizationSettings->SetColumnSeparator(QStringLiteral(";"));
    ctOrganizationSettings->AddColumn(QString(), 20);
    ctOrganizationSettings->SetCellAlignment(1, ctList::AlignCenter);
    ctOrganizationSettings->SetCheckColumn(1);
    ctOrganizationSettings->AddColumn(QStringLiteral("Setting Description"), 1000);
    ctOrganizationSettings->SetColumnAlignment(2, ctList::AlignLeft);
}

// The caption is measured in the font the tab is shown in: wider than its place, it keeps the
// list's left edge and the box starts after it.
void frmQVAdmin::FitSupportToEmailCaption()
{
    const int wanted = lblSupportToEmail->sizeHint().width();
    // The right edge is kept, so a long caption narrows the box instead of pushing it out of line
    // with the list.
    const int right = txtSupportToEmail->geometry().right();
    // With the list at 14, the box at 141 and a gap of 1 pixel, a caption 100 wide starts at 40
    // and the box stays put. One 150 wide would start at -10, so it is held at 14 and the box
    // moves to 165. A second run with the same caption gives the same places.
    const int captionLeft =
        std::max(ctOrganizationSettings->x(), txtSupportToEmail->x() - TwipsToPixels(15) - wanted);
    lblSupportToEmail->setGeometry(captionLeft, lblSupportToEmail->y(), wanted,
                                   lblSupportToEmail->height());
    QRect box = txtSupportToEmail->geometry();
    box.setLeft(std::max(box.left(), captionLeft + wanted + TwipsToPixels(15)));
    box.setRight(right);
    txtSupportToEmail->setGeometry(box);
}

// Loads the settings and locks the page. It serves as the undo of Cancel too, because unsaved
// checks and text are replaced by what the server holds.
void frmQVAdmin::BuildGeneralSettings()
{
    // An edit ended by Save or Cancel locks the controls that had the keys: they go back to Edit,
    // not to the next button in the tab order.
    const QWidget* focus = QApplication::focusWidget();
    // Has to be worked out before the controls are disabled below, since Qt takes the focus away
    // from a disabled widget. If the focus was elsewhere it is left alone.
    const bool editing =
        focus && (ctOrganizationSettings->isAncestorOf(focus) || focus == ctOrganizationSettings ||
                  focus == txtSupportToEmail || focus == cmdCancelGeneralSettings);
    FitSupportToEmailCaption();
    RunWithErrorFrame(QStringLiteral("frmQVAdmin:BuildGeneralSettings"), [this] {
        txtSupportToEmail->clear();
        // Box, loaded address and rows are emptied before the query, so a load that fails does not
        // leave the previous values on show.
        txtSupportToEmail->setProperty("Tag", QString());
        ctOrganizationSettings->ClearRows();
        g_strSQL = QStringLiteral("EXEC qv_GetOrganizationSettings ") +
                   QString::number(QVMain::ActiveContact().OrganizationSys);
        qint32 estimate = 0;
        const RecordsetPtr rs = QVMain::DataAccess().LoadADOFromWeb(g_strSQL, estimate);
        if (!rs)
            throw QVError(QVError::ObjectNotSet,
                          QStringLiteral("Object variable or With block variable not set"));
        rs->MoveFirst();
        const QVDataAccess& data = QVMain::DataAccess();
        txtSupportToEmail->setText(data.DBOStr(rs->Fields(QStringLiteral("SupportToEmail"))));
        txtSupportToEmail->setProperty("Tag", txtSupportToEmail->text());
        const bool intranet = QVMain::Settings().Intranet;
        // The table of settings decides what can be listed, and the recordset only supplies the
        // values. A setting that is not shown gets no row and so takes no part in a save.
        for (const admin::OrganizationSettingRow& setting : admin::OrganizationSettingRows()) {
            const QString column = QString::fromLatin1(setting.column);
            const bool answered = data.CheckColumnExistsInRecordset(rs, column);
            if (!admin::SettingRowShown(setting, intranet, answered))
                continue;
            // The leading separator leaves column 1 empty for the check and puts the caption in
            // column 2.
            const int row = ctOrganizationSettings->AddRow(QLatin1Char(';') +
                                                           QString::fromLatin1(setting.caption));
            ctOrganizationSettings->SetRowDescription(row,
                                                      QString::fromLatin1(setting.description));
            // The column name identifies the row from here on: the setting rules look rows up by
            // it, and the save passes it on with the values.
            ctOrganizationSettings->SetRowCargo(row, column);
            // A row shown whatever the answer holds needs its column: without it the load
            // stops here, reported, the row listed without a stored value.
            if (!answered)
                throw QVError(3265, QStringLiteral("Item cannot be found in the collection "
                                                   "corresponding to the requested name or "
                                                   "ordinal."));
            const qint32 loaded = data.DBOByte(rs->Fields(column));
            // The row number keeps the value as loaded, while the check changes as the user works.
            // Both start equal, so an untouched row shows no difference at save time.
            ctOrganizationSettings->SetRowNumber(row, loaded);
            ctOrganizationSettings->SetRowCheck(row, qint16(loaded));
        }
        // Sorting comes after the last row is added and can move any of them, so later code finds
        // a row by its cargo and not by its place in the settings table.
        ctOrganizationSettings->SetSortColumn(2);
        ctOrganizationSettings->Sort();
    });
    // Also after a failed load the tab is left browsing and the window unlocked.
    cmdEditGeneralSettings->setText(QStringLiteral("&Edit"));
    lblSupportToEmail->setEnabled(false);
    txtSupportToEmail->setEnabled(false);
    setBoxBackground(txtSupportToEmail, QPalette::Button);
    ctOrganizationSettings->setEnabled(false);
    // The grey text goes with the locked list; starting an edit sets it back to black.
    ctOrganizationSettings->SetForeColor(QColor(172, 168, 153));
    cmdCancelGeneralSettings->setEnabled(false);
    TabStatus(true, true);
    if (editing)
        cmdEditGeneralSettings->setFocus(Qt::OtherFocusReason);
}

// Applies the user's check and then whatever the setting rules demand of other rows. Double clicks
// come through here as well, so both ways of changing a setting obey the same rules.
void frmQVAdmin::ctOrganizationSettings_CheckChanged(qint32 row, qint32, qint16 state)
{
    if (row < 0 || row >= ctOrganizationSettings->RowCount())
        return;
    ctOrganizationSettings->SetRowCheck(row, state);
    const QVFunctions& functions = QVMain::Functions();
    for (const admin::SettingChange& change :
         admin::SettingsRuleChanges(ctOrganizationSettings->RowCargo(row), state)) {
        const qint32 target = functions.FindIndexFromCargo(ctOrganizationSettings, change.column);
        // A rule may name a setting that was not listed at load time. The lookup then gives a
        // negative index and that change is skipped.
        if (target >= 0)
            ctOrganizationSettings->SetRowCheck(target, change.state);
    }
    // Rows other than the clicked one may have changed, so the whole view is repainted.
    ctOrganizationSettings->viewport()->update();
}

void frmQVAdmin::ctOrganizationSettings_DoubleClick(qint32 row, qint32)
{
    if (row < 0 || row >= ctOrganizationSettings->RowCount())
        return;
    // A check of 1 becomes 0, and any other value becomes 1.
    ctOrganizationSettings_CheckChanged(row, 1, ctOrganizationSettings->RowCheck(row) == 1 ? 0 : 1);
}

void frmQVAdmin::ctOrganizationSettings_MouseOver(qint32 row, qint32)
{
    const QString description = ctOrganizationSettings->RowDescription(row);
    // The tooltip belongs to the whole list, so its text is replaced for each row the pointer
    // enters.
    ctOrganizationSettings->setToolTip(description);
    // A tip on show follows the pointer to the next row at once.
    if (QToolTip::isVisible())
        QToolTip::showText(QCursor::pos(), description, ctOrganizationSettings);
}

// One button does two jobs, chosen by its caption: the first click unlocks the page and turns the
// caption to Save, the next one writes. Changing that caption text anywhere means changing this
// test too.
void frmQVAdmin::cmdEditGeneralSettings_Click()
{
    if (cmdEditGeneralSettings->text() != QLatin1String("&Save")) {
        // The address can be edited only when the Intranet setting is on; otherwise the box stays
        // locked while the list is open for editing.
        if (QVMain::Settings().Intranet) {
            lblSupportToEmail->setEnabled(true);
            txtSupportToEmail->setEnabled(true);
            setBoxBackground(txtSupportToEmail, QPalette::Base);
        }
        cmdEditGeneralSettings->setText(QStringLiteral("&Save"));
        ctOrganizationSettings->setEnabled(true);
        ctOrganizationSettings->SetForeColor(Qt::black);
        TabStatus(false, true);
        cmdCancelGeneralSettings->setEnabled(true);
        m_cancelRole->SetButton(cmdCancelGeneralSettings);
        // The list must already be enabled here, because Qt does not give the focus to a disabled
        // widget.
        ctOrganizationSettings->setFocus();
        return;
    }
    // Stays false after a refusal or an error, so the page remains in editing with the user's
    // changes intact.
    bool saved = false;
    RunWithErrorFrame(QStringLiteral("frmQVAdmin:cmdEditGeneralSettings"), [&] {
        // Each entry carries the column, the loaded value and the current value, from which the
        // update statement is built.
        QList<admin::SettingState> rows;
        for (int row = 0; row < ctOrganizationSettings->RowCount(); ++row)
            rows.append({ctOrganizationSettings->RowCargo(row),
                         ctOrganizationSettings->RowNumber(row),
                         ctOrganizationSettings->RowCheck(row)});
        const QString address = txtSupportToEmail->text().trimmed();
        g_strSQL = admin::SettingsUpdateStatement(rows, address != loadedAddress(txtSupportToEmail),
                                                  QVMain::DataAccess().DBIn(address),
                                                  QVMain::ActiveContact().OrganizationSys);
        // An empty statement means there is nothing to write. It counts as saved, so the page goes
        // back to browsing without a message or a call to the server.
        if (g_strSQL.isEmpty()) {
            saved = true;
            return;
        }
        // Only the server's row says the switches were written; a refusal keeps the edit open.
        if (!admin::WriterAgreed(admin::LoadAnswer(g_strSQL))) {
            dialogs::MsgBox(QStringLiteral("Your settings could not be updated.") + QChar(u'\r') +
                                QStringLiteral("Please check them and try again."),
                            dialogs::vbOKOnly | dialogs::vbCritical,
                            QStringLiteral("Quorvane General Settings"));
            return;
        }
        saved = true;
        dialogs::MsgBox(QStringLiteral("Your settings have been successfully updated.\r\rYou and "
                                       "your organization's users must restart\rQuorvane to see "
                                       "the changes take effect."),
                        dialogs::vbInformation, QStringLiteral("Quorvane General Settings"));
    });
    // Loading again makes the values just written the new basis for comparison in the next edit.
    if (saved)
        BuildGeneralSettings();
}

void frmQVAdmin::cmdCancelGeneralSettings_Click()
{
    // Nothing is undone locally; the stored values are simply read again.
    BuildGeneralSettings();
}

void frmQVAdmin::cmdManageOperationHours_Click()
{
    // The call returns while the window is still open, and this page is not reloaded when it
    // closes.
    showModal<frmQVOrganizationOperationHours>();
}

void frmQVAdmin::cmdMarqueeSettings_Click()
{
    showModal<frmQVMarqueeSettings>();
}
