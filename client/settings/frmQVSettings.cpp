#include "frmQVSettings.h"

#include "QVCancelRole.h"
#include "QVCheckBox.h"
#include "QVColorBox.h"
#include "QVColorPicker.h"
#include "QVInstallation.h"
#include "QVSettings.h"
#include "SettingsUpdateEvents.h"
#include "TabPageFocus.h"
#include "Twips.h"
#include "modQVRegistry.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

QLineEdit* textBox(const QString& name, int maxLength, const QString& text, QWidget* parent)
{
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(name);
    box->setMaxLength(maxLength);
    return box;
}

QVCheckBox* checkBox(const QString& name, const QString& caption, const QString& tip,
                     QWidget* parent)
{
    auto* box = new QVCheckBox(caption, parent);
    box->setObjectName(name);
    box->setToolTip(tip);
    return box;
}

QRadioButton* optionButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* opt = new QRadioButton(caption, parent);
    opt->setObjectName(name);
    return opt;
}

QPushButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* cmd = new QPushButton(caption, parent);
    cmd->setObjectName(name);
    return cmd;
}

QLabel* hiddenLabel(const QString& name, const QString& caption, QWidget* parent)
{
    auto* lbl = new QLabel(caption, parent);
    lbl->setObjectName(name);
    lbl->setVisible(false);
    return lbl;
}

QComboBox* comboBox(const QString& name, QWidget* parent)
{
    auto* cbo = new QComboBox(parent);
    cbo->setObjectName(name);
    cbo->setEditable(true);
    cbo->setInsertPolicy(QComboBox::NoInsert);
    return cbo;
}

// A check box whose caption has a gap for a small text box, which sits in the gap.
void placeInCaptionGap(QVCheckBox* box, QLineEdit* gapBox, const QString& textBeforeGap)
{
    gapBox->setParent(box);
    const int indicator = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) +
                          box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box);
    const QFontMetrics metrics(box->font());
    const int width = metrics.horizontalAdvance(QStringLiteral("0000"));
    gapBox->setGeometry(indicator + metrics.horizontalAdvance(textBeforeGap + QLatin1Char(' ')), 0,
                        width, box->sizeHint().height());
    box->setMinimumHeight(gapBox->sizeHint().height());
    gapBox->setMinimumHeight(box->minimumHeight());
    gapBox->resize(width, box->minimumHeight());
}

QWidget* page(QTabWidget* tabs, const QString& caption)
{
    auto* widget = new QWidget(tabs);
    tabs->addTab(widget, caption);
    return widget;
}

} // namespace

frmQVSettings::frmQVSettings()
{
    setObjectName(QStringLiteral("frmQVSettings"));
    setWindowTitle(QStringLiteral("Quorvane Settings"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    vstOptions = new QTabWidget(this);
    vstOptions->setObjectName(QStringLiteral("vstOptions"));
    layout->addWidget(vstOptions);
    BuildGeneralTab();
    BuildStartupTab();
    BuildViewsTab();
    BuildCalendarSyncTab();
    BuildAutoSyncTab();
    BuildChatTab();
    controls::FocusIntoTabPages(*vstOptions);

    auto* buttons = new QHBoxLayout;
    cmdHelp = button(QStringLiteral("cmdHelp"), QStringLiteral("Help"), this);
    cmdOK = button(QStringLiteral("cmdOK"), QStringLiteral("&OK"), this);
    cmdOK->setDefault(true);
    cmdCancel = button(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), this);
    new QVCancelRole(this, cmdCancel);
    buttons->addWidget(cmdHelp);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    ctlColorPicker = new QVColorPicker(this);
    ctlColorPicker->setObjectName(QStringLiteral("ctlColorPicker"));
    ctlColorPicker->setVisible(false);

    ConnectRules();
    ConnectTextBoxRules();
    setFixedSize(layout->sizeHint().expandedTo(QSize(TwipsToPixels(6270), TwipsToPixels(6375))));

    Form_Load();
    SettingsUpdateEvents::InstallUnlessInstalled();
}

frmQVSettings::~frmQVSettings() = default;

void frmQVSettings::BuildGeneralTab()
{
    QWidget* tab = page(vstOptions, QStringLiteral("General"));
    auto* layout = new QVBoxLayout(tab);
    lblIPAddress = new QLabel(QStringLiteral("Enter Server Name or IP Address: (Default: ") +
                                  QVInstallation::DefaultWebAddress() + QStringLiteral(")"),
                              tab);
    txtWebAddress =
        textBox(QStringLiteral("txtWebAddress"), 100, QVInstallation::DefaultWebAddress(), tab);
    const QString defaultChatServer = QVInstallation::DefaultChatServer();
    lblChatServer =
        new QLabel(QStringLiteral("Enter the Chat Server Name or IP Address: (Default: ") +
                       (defaultChatServer.isEmpty() ? QStringLiteral("none") : defaultChatServer) +
                       QStringLiteral(")"),
                   tab);
    txtChatServer =
        textBox(QStringLiteral("txtChatServer"), 100, QVInstallation::DefaultChatServer(), tab);
    lblChatServerPort =
        new QLabel(QStringLiteral("Enter the Chat Server Port: (Default: 5222)"), tab);
    txtChatServerPort =
        textBox(QStringLiteral("txtChatServerPort"), 5, QStringLiteral("5222"), tab);
    chkEnableChat = checkBox(
        QStringLiteral("chkEnableChat"),
        QStringLiteral("Enable Chat (Requires Application Restart after Change)"), QString(), tab);
    chkAutoDetectActivity = checkBox(
        QStringLiteral("chkAutoDetectActivity"),
        QStringLiteral("Automatically Detect Idle Status from KB/Mouse Activity"),
        QStringLiteral("If checked, Quorvane will change your status to Idle after the minutes "
                       "specified below"),
        tab);
    lblIdleOff = new QLabel(QStringLiteral("Idle detection is off: this desktop does not tell "
                                           "how long its user has been inactive."),
                            tab);
    lblIdleOff->setObjectName(QStringLiteral("lblIdleOff"));
    lblIdleOff->setWordWrap(true);
    lblIdleOff->setVisible(false);
    lblIdleTime = new QLabel(QStringLiteral("Mark My Status to Idle When I am Inactive for"), tab);
    txtIdleTime = textBox(QStringLiteral("txtIdleTime"), 3, QStringLiteral("15"), tab);
    txtIdleTime->setToolTip(
        QStringLiteral("The amount of time (in minutes) since you last touched your mouse or "
                       "keyboard before Quorvane sets your status to Unavailable (Idle) if the "
                       "above setting is checked"));
    lblIdleTimeMinutes = new QLabel(QStringLiteral("Minutes"), tab);
    for (QLabel* label :
         {lblIPAddress, lblChatServer, lblChatServerPort, lblIdleTime, lblIdleTimeMinutes})
        label->setObjectName(label == lblIPAddress        ? QStringLiteral("lblIPAddress")
                             : label == lblChatServer     ? QStringLiteral("lblChatServer")
                             : label == lblChatServerPort ? QStringLiteral("lblChatServerPort")
                             : label == lblIdleTime       ? QStringLiteral("lblIdleTime")
                                                          : QStringLiteral("lblIdleTimeMinutes"));
    chkRoundReturnTime = checkBox(
        QStringLiteral("chkRoundReturnTime"), QStringLiteral("Round Return Time to Next Half Hour"),
        QStringLiteral("If checked, the Return Time on the Update Status screen will default to "
                       "the next even half hour"),
        tab);
    chkSuppressConnectionErrors =
        checkBox(QStringLiteral("chkSuppressConnectionErrors"),
                 QStringLiteral("Suppress Connection Error Messages"),
                 QStringLiteral("If checked, Quorvane will not display error messages if you lose "
                                "connection to the server"),
                 tab);
    chkSuppressAllErrors = checkBox(
        QStringLiteral("chkSuppressAllErrors"), QStringLiteral("Suppress All Error Messages"),
        QStringLiteral("If checked, Quorvane will not display any error messages at any time"),
        tab);
    auto* exitFrame = new QGroupBox(QStringLiteral("Exit Button Function"), tab);
    auto* exitLayout = new QVBoxLayout(exitFrame);
    optExitShutdown = optionButton(QStringLiteral("optExitShutdown"),
                                   QStringLiteral("Shutdown Quorvane Application"), exitFrame);
    optExitMinimize =
        optionButton(QStringLiteral("optExitMinimize"),
                     QStringLiteral("Minimize Quorvane to the System Tray"), exitFrame);
    optExitMinimize->setChecked(true);
    exitLayout->addWidget(optExitShutdown);
    exitLayout->addWidget(optExitMinimize);

    layout->addWidget(lblIPAddress);
    layout->addWidget(txtWebAddress);
    layout->addWidget(lblChatServer);
    layout->addWidget(txtChatServer);
    layout->addWidget(lblChatServerPort);
    layout->addWidget(txtChatServerPort);
    layout->addWidget(chkEnableChat);
    lblChatOff = new QLabel(tab);
    lblChatOff->setObjectName(QStringLiteral("lblChatOff"));
    lblChatOff->setWordWrap(true);
    lblChatOff->setVisible(false);
    layout->addWidget(lblChatOff);
    layout->addWidget(chkAutoDetectActivity);
    layout->addWidget(lblIdleOff);
    auto* idle = new QHBoxLayout;
    idle->addWidget(lblIdleTime);
    idle->addWidget(txtIdleTime);
    idle->addWidget(lblIdleTimeMinutes);
    idle->addStretch();
    layout->addLayout(idle);
    layout->addWidget(chkRoundReturnTime);
    layout->addWidget(chkSuppressConnectionErrors);
    layout->addWidget(chkSuppressAllErrors);
    layout->addWidget(exitFrame);
    layout->addStretch();
}

void frmQVSettings::BuildStartupTab()
{
    QWidget* tab = page(vstOptions, QStringLiteral("Startup"));
    auto* layout = new QVBoxLayout(tab);
    auto* frame = new QGroupBox(QStringLiteral("Login/Startup Options"), tab);
    auto* inner = new QVBoxLayout(frame);
    chkAutoStartApp = checkBox(
        QStringLiteral("chkAutoStartApp"), QStringLiteral("Auto Start Application on Startup"),
        QStringLiteral("If checked, Quorvane will automatically open when your computer starts up"),
        frame);
    chkWindowsAuthentication = checkBox(
        QStringLiteral("chkWindowsAuthentication"), QStringLiteral("Use Windows Authentication"),
        QStringLiteral("If checked, Quorvane will automatically login with the UserName entered "
                       "when you login to Windows"),
        frame);
    chkAutoLogin = checkBox(QStringLiteral("chkAutoLogin"), QStringLiteral("Automatically Login"),
                            QStringLiteral("If checked, Quorvane will automatically login with "
                                           "the UserName and Password provided below"),
                            frame);
    txtUserName = textBox(QStringLiteral("txtUserName"), 100, QString(), frame);
    txtUserName->setEnabled(false);
    txtPassword = textBox(QStringLiteral("txtPassword"), 100, QString(), frame);
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setEnabled(false);
    chkAutoStatusIn =
        checkBox(QStringLiteral("chkAutoStatusIn"),
                 QStringLiteral("Set Status to In / Out When I Login / Logout"), QString(), frame);
    chkPromptBeforeAutoStatus =
        checkBox(QStringLiteral("chkPromptBeforeAutoStatus"),
                 QStringLiteral("Prompt Before Changing My Status"), QString(), frame);
    chkPromptBeforeAutoStatus->setEnabled(false);
    chkAutoStatusTimeout =
        checkBox(QStringLiteral("chkAutoStatusTimeout"),
                 QStringLiteral("Timeout after           seconds"), QString(), frame);
    chkAutoStatusTimeout->setEnabled(false);
    txtAutoStatusTimeoutDuration =
        textBox(QStringLiteral("txtAutoStatusTimeoutDuration"), 3, QStringLiteral("30"), frame);
    txtAutoStatusTimeoutDuration->setToolTip(txtIdleTime->toolTip());
    txtAutoStatusTimeoutDuration->setEnabled(false);
    placeInCaptionGap(chkAutoStatusTimeout, txtAutoStatusTimeoutDuration,
                      QStringLiteral("Timeout after"));
    chkAutoStatusTimeoutAccept =
        checkBox(QStringLiteral("chkAutoStatusTimeoutAccept"),
                 QStringLiteral("Accept change after timeout"), QString(), frame);
    chkAutoStatusTimeoutAccept->setEnabled(false);
    chkStartMinimized = checkBox(
        QStringLiteral("chkStartMinimized"), QStringLiteral("Start Application Minimized"),
        QStringLiteral("If checked, Quorvane will start up minimized when it is opened"), frame);
    chkSplashScreenSkip = checkBox(
        QStringLiteral("chkSplashScreenSkip"),
        QStringLiteral("Do Not Show Splash Screen at Startup"),
        QStringLiteral("If checked, Quorvane will not show the Splash Screen when it starts"),
        frame);
    chkDoNotPromptForUpgrade =
        checkBox(QStringLiteral("chkDoNotPromptForUpgrade"),
                 QStringLiteral("Do Not Prompt for Upgrades on Startup"),
                 QStringLiteral("If checked, Quorvane will not prompt you to upgrade to the latest "
                                "version unless it is a required upgrade"),
                 frame);
    cmdCheckForUpgrade =
        button(QStringLiteral("cmdCheckForUpgrade"), QStringLiteral("Check For &Upgrade"), tab);

    inner->addWidget(chkAutoStartApp);
    inner->addWidget(chkWindowsAuthentication);
    inner->addWidget(chkAutoLogin);
    auto* credentials = new QFormLayout;
    credentials->addRow(QStringLiteral("UserName:"), txtUserName);
    credentials->addRow(QStringLiteral("Password:"), txtPassword);
    inner->addLayout(credentials);
    inner->addWidget(chkAutoStatusIn);
    inner->addWidget(chkPromptBeforeAutoStatus);
    inner->addWidget(chkAutoStatusTimeout);
    inner->addWidget(chkAutoStatusTimeoutAccept);
    inner->addWidget(chkStartMinimized);
    inner->addWidget(chkSplashScreenSkip);
    inner->addWidget(chkDoNotPromptForUpgrade);
    layout->addWidget(frame);
    layout->addWidget(cmdCheckForUpgrade, 0, Qt::AlignLeft);
    layout->addStretch();
}

void frmQVSettings::BuildViewsTab()
{
    QWidget* tab = page(vstOptions, QStringLiteral("Views"));
    auto* layout = new QVBoxLayout(tab);

    auto* config = new QGroupBox(QStringLiteral("View Configurations"), tab);
    auto* configLayout = new QFormLayout(config);
    txtMaxColumns = textBox(QStringLiteral("txtMaxColumns"), 2, QStringLiteral("5"), config);
    cmdDefaultColumns =
        button(QStringLiteral("cmdDefaultColumns"), QStringLiteral("Default"), config);
    txtRefreshInterval =
        textBox(QStringLiteral("txtRefreshInterval"), 3, QStringLiteral("180"), config);
    cmdDefaultRefresh =
        button(QStringLiteral("cmdDefaultRefresh"), QStringLiteral("Default"), config);
    auto* columnsRow = new QHBoxLayout;
    columnsRow->addWidget(txtMaxColumns);
    columnsRow->addWidget(cmdDefaultColumns);
    auto* refreshRow = new QHBoxLayout;
    refreshRow->addWidget(txtRefreshInterval);
    refreshRow->addWidget(cmdDefaultRefresh);
    configLayout->addRow(QStringLiteral("MiniView Columns:"), columnsRow);
    configLayout->addRow(QStringLiteral("Refresh Interval (seconds): "), refreshRow);

    auto* font = new QGroupBox(QStringLiteral("Font"), tab);
    auto* fontLayout = new QFormLayout(font);
    txtViewFontSize = textBox(QStringLiteral("txtViewFontSize"), 2, QStringLiteral("8"), font);
    txtViewFontColor = new QVColorBox(font);
    txtViewFontColor->setObjectName(QStringLiteral("txtViewFontColor"));
    cmdViewFontColor = button(QStringLiteral("cmdViewFontColor"), QStringLiteral("..."), font);
    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(txtViewFontColor);
    colorRow->addWidget(cmdViewFontColor);
    fontLayout->addRow(QStringLiteral("Size:"), txtViewFontSize);
    fontLayout->addRow(QStringLiteral("Color:"), colorRow);

    auto* view = new QGroupBox(QStringLiteral("Default View"), tab);
    auto* viewLayout = new QVBoxLayout(view);
    optStandardView =
        optionButton(QStringLiteral("optStandardView"), QStringLiteral("Standard View"), view);
    optMiniView = optionButton(QStringLiteral("optMiniView"), QStringLiteral("Mini View"), view);
    optMiniView->setChecked(true);
    viewLayout->addWidget(optStandardView);
    viewLayout->addWidget(optMiniView);

    auto* click = new QGroupBox(QStringLiteral("Left Mouse Click Function"), tab);
    auto* clickLayout = new QVBoxLayout(click);
    optLeftClickStatusUpdate = optionButton(QStringLiteral("optLeftClickStatusUpdate"),
                                            QStringLiteral("Bring up Status Update"), click);
    optLeftClickMenuOptions = optionButton(QStringLiteral("optLeftClickMenuOptions"),
                                           QStringLiteral("Bring up Menu Options"), click);
    optLeftClickMenuOptions->setChecked(true);
    clickLayout->addWidget(optLeftClickStatusUpdate);
    clickLayout->addWidget(optLeftClickMenuOptions);

    auto* locations = new QGroupBox(QStringLiteral("Locations"), tab);
    auto* locationsLayout = new QFormLayout(locations);
    cboLocation = comboBox(QStringLiteral("cboLocation"), locations);
    cboLocation->setEditText(QStringLiteral("<All>"));
    locationsLayout->addRow(QStringLiteral("Location:"), cboLocation);

    auto* window = new QGroupBox(QStringLiteral("Window and Group Settings"), tab);
    auto* windowLayout = new QGridLayout(window);
    cmdSaveCurrentWindow =
        button(QStringLiteral("cmdSaveCurrentWindow"), QStringLiteral("Save Current"), window);
    cmdLoadDefaultWindow =
        button(QStringLiteral("cmdLoadDefaultWindow"), QStringLiteral("Load Default"), window);
    chkFullScreenMode =
        checkBox(QStringLiteral("chkFullScreenMode"),
                 QStringLiteral("Full Screen Mode (Press \"Alt + Enter\" to Switch Modes)"),
                 QString(), window);
    chkUseWindowSettings = checkBox(QStringLiteral("chkUseWindowSettings"),
                                    QStringLiteral("Use Window Settings"), QString(), window);
    chkUseWindowSettings->setVisible(false);
    lblWindowQVViewTop =
        hiddenLabel(QStringLiteral("lblWindowQVViewTop"), QStringLiteral("0"), window);
    lblWindowQVViewLeft =
        hiddenLabel(QStringLiteral("lblWindowQVViewLeft"), QStringLiteral("0"), window);
    lblWindowQVViewWidth =
        hiddenLabel(QStringLiteral("lblWindowQVViewWidth"), QStringLiteral("11430"), window);
    lblWindowQVViewHeight =
        hiddenLabel(QStringLiteral("lblWindowQVViewHeight"), QStringLiteral("6735"), window);
    lblWindowQVViewState =
        hiddenLabel(QStringLiteral("lblWindowQVViewState"), QStringLiteral("0"), window);
    lblSelectedGroupKey =
        hiddenLabel(QStringLiteral("lblSelectedGroupKey"), QStringLiteral("0"), window);
    windowLayout->addWidget(cmdSaveCurrentWindow, 0, 0);
    windowLayout->addWidget(cmdLoadDefaultWindow, 0, 1);
    windowLayout->addWidget(chkFullScreenMode, 1, 0, 1, 2);

    auto* grid = new QGridLayout;
    grid->addWidget(config, 0, 0);
    grid->addWidget(font, 0, 1);
    grid->addWidget(view, 1, 0);
    grid->addWidget(click, 1, 1);
    grid->addWidget(locations, 2, 0, 1, 2);
    grid->addWidget(window, 3, 0, 1, 2);
    layout->addLayout(grid);
    layout->addStretch();
}

void frmQVSettings::BuildCalendarSyncTab()
{
    QWidget* tab = page(vstOptions, QStringLiteral("Calendar Sync"));
    auto* layout = new QVBoxLayout(tab);
    auto* frame = new QGroupBox(QStringLiteral("Calendar Sync"), tab);
    auto* inner = new QVBoxLayout(frame);
    // The calendar file comes first: the page brought forward puts the keys into its box.
    auto* calendarFile = new QHBoxLayout;
    calendarFile->addWidget(new QLabel(QStringLiteral("Calendar file"), frame));
    txtCalendarFile = textBox(QStringLiteral("txtCalendarFile"), 260, QString(), frame);
    cmdCalendarFileBrowse =
        button(QStringLiteral("cmdCalendarFileBrowse"), QStringLiteral("Browse..."), frame);
    calendarFile->addWidget(txtCalendarFile, 1);
    calendarFile->addWidget(cmdCalendarFileBrowse);
    optOutlook =
        optionButton(QStringLiteral("optOutlook"), QStringLiteral("Microsoft Outlook"), frame);
    optGroupwise =
        optionButton(QStringLiteral("optGroupwise"), QStringLiteral("Novell GroupWise"), frame);
    optOutlook->setChecked(true);
    chkSyncToMailClient = checkBox(
        QStringLiteral("chkSyncToMailClient"),
        QStringLiteral("Add Quorvane Future Status to Outlook"),
        QStringLiteral("If checked, when you add a Future Status in Quorvane the event will be "
                       "added to your Outlook Calendar."),
        frame);
    chkPromptForSyncStartup = checkBox(
        QStringLiteral("chkPromptForSyncStartup"),
        QStringLiteral("Prompt for Synchronization on Startup"),
        QStringLiteral("If checked, your Outlook calendar will automatically sync with Quorvane "
                       "when it starts up."),
        frame);
    chkPromptForCalendarFolder = checkBox(
        QStringLiteral("chkPromptForCalendarFolder"), QStringLiteral("Prompt for Calendar Folder"),
        QStringLiteral("If checked, Quorvane will ask which Outlook calendar to sync with."),
        frame);
    chkMaskConfidentialEvents = checkBox(
        QStringLiteral("chkMaskConfidentialEvents"),
        QStringLiteral("Set Comment for Events Marked as Confidential to \"Confidential Event\""),
        QStringLiteral("If checked, the Comment for Events Marked as Confidential change to "
                       "\"Confidential Event\"."),
        frame);
    chkMaskPersonalEvents =
        checkBox(QStringLiteral("chkMaskPersonalEvents"),
                 QStringLiteral("Set Comment for Events Marked as Personal to \"Personal Event\""),
                 QStringLiteral("If checked, the Comment for Events Marked as Personal change to "
                                "\"Personal Event\"."),
                 frame);
    chkMaskPrivateEvents =
        checkBox(QStringLiteral("chkMaskPrivateEvents"),
                 QStringLiteral("Set Comment for Events Marked as Private to \"Private Event\""),
                 QStringLiteral("If checked, the Comment for Events Marked as Private change to "
                                "\"Private Event\"."),
                 frame);
    chkShowOutlookLocationInComment = checkBox(
        QStringLiteral("chkShowOutlookLocationInComment"),
        QStringLiteral("Show Outlook Location in Status Comment"),
        QStringLiteral("If checked, the Location specified for Outlook events is added to the end "
                       "of the Status Comment."),
        frame);
    fmeOutlookAddIn = new QGroupBox(QStringLiteral("Outlook Add-In"), frame);
    fmeOutlookAddIn->setObjectName(QStringLiteral("fmeOutlookAddIn"));
    auto* addIn = new QHBoxLayout(fmeOutlookAddIn);
    cmdEnable = button(QStringLiteral("cmdEnable"), QStringLiteral("Enable Button in Outlook"),
                       fmeOutlookAddIn);
    cmdDisable = button(QStringLiteral("cmdDisable"), QStringLiteral("Disable Button in Outlook"),
                        fmeOutlookAddIn);
    addIn->addWidget(cmdEnable);
    addIn->addWidget(cmdDisable);
    fmeOutlookAddIn->setVisible(false);

    inner->addLayout(calendarFile);
    inner->addWidget(optOutlook);
    inner->addWidget(optGroupwise);
    inner->addWidget(chkSyncToMailClient);
    inner->addWidget(chkPromptForSyncStartup);
    inner->addWidget(chkPromptForCalendarFolder);
    inner->addWidget(chkMaskConfidentialEvents);
    inner->addWidget(chkMaskPersonalEvents);
    inner->addWidget(chkMaskPrivateEvents);
    inner->addWidget(chkShowOutlookLocationInComment);
    inner->addWidget(fmeOutlookAddIn);
    layout->addWidget(frame);
    layout->addStretch();
}

void frmQVSettings::BuildAutoSyncTab()
{
    QWidget* tab = page(vstOptions, QStringLiteral("Auto Sync"));
    auto* layout = new QVBoxLayout(tab);
    chkAutoSyncCalendar = checkBox(
        QStringLiteral("chkAutoSyncCalendar"),
        QStringLiteral("Automatically Synchronize Calendar Every           Minutes"),
        QStringLiteral("If checked, Quorvane will automatically synchronize your calendar for the "
                       "frequency specified."),
        tab);
    txtAutoSyncCalendarFrequency =
        textBox(QStringLiteral("txtAutoSyncCalendarFrequency"), 3, QStringLiteral("120"), tab);
    txtAutoSyncCalendarFrequency->setToolTip(
        QStringLiteral("The frequency of the Auto Calendar Sync."));
    placeInCaptionGap(chkAutoSyncCalendar, txtAutoSyncCalendarFrequency,
                      QStringLiteral("Automatically Synchronize Calendar Every"));
    chkAutoSyncShowPopup = checkBox(
        QStringLiteral("chkAutoSyncShowPopup"),
        QStringLiteral("Show Notification Popup when Auto Sync is in Progress"),
        QStringLiteral("If checked, a Notification Popup will appear in the bottom right of you "
                       "screen when an Auto Calendar Sync is taking place."),
        tab);
    layout->addWidget(chkAutoSyncCalendar);
    layout->addWidget(chkAutoSyncShowPopup);

    const auto makeState = [&](const QString& name, const QString& caption, QGroupBox*& frame,
                               QVCheckBox*& box, QComboBox*& combo, QVCheckBox*& returnBox,
                               QComboBox*& returnCombo) {
        frame = new QGroupBox(QStringLiteral("\"") + caption + QStringLiteral("\" Status"), tab);
        frame->setObjectName(QStringLiteral("fmeStatus") + name);
        auto* grid = new QGridLayout(frame);
        box = checkBox(QStringLiteral("chkAutoSync") + name,
                       QStringLiteral("Automatically Synchronize to:"), QString(), frame);
        combo = comboBox(QStringLiteral("cboAutoSync") + name + QStringLiteral("StatusSys"), frame);
        returnBox = checkBox(QStringLiteral("chkAutoSync") + name + QStringLiteral("Return"),
                             QStringLiteral("Set Auto Return Status to:"), QString(), frame);
        returnCombo = comboBox(
            QStringLiteral("cboAutoSync") + name + QStringLiteral("ReturnStatusSys"), frame);
        grid->addWidget(box, 0, 0);
        grid->addWidget(combo, 0, 1);
        grid->addWidget(returnBox, 1, 0);
        grid->addWidget(returnCombo, 1, 1);
        for (QWidget* w : {static_cast<QWidget*>(frame), static_cast<QWidget*>(box),
                           static_cast<QWidget*>(combo), static_cast<QWidget*>(returnBox),
                           static_cast<QWidget*>(returnCombo)})
            w->setEnabled(false);
        layout->addWidget(frame);
    };
    makeState(QStringLiteral("Free"), QStringLiteral("Free"), fmeStatusFree, chkAutoSyncFree,
              cboAutoSyncFreeStatusSys, chkAutoSyncFreeReturn, cboAutoSyncFreeReturnStatusSys);
    makeState(QStringLiteral("Tentative"), QStringLiteral("Tentative"), fmeStatusTentative,
              chkAutoSyncTentative, cboAutoSyncTentativeStatusSys, chkAutoSyncTentativeReturn,
              cboAutoSyncTentativeReturnStatusSys);
    makeState(QStringLiteral("Busy"), QStringLiteral("Busy"), fmeStatusBusy, chkAutoSyncBusy,
              cboAutoSyncBusyStatusSys, chkAutoSyncBusyReturn, cboAutoSyncBusyReturnStatusSys);
    makeState(QStringLiteral("OutOfOffice"), QStringLiteral("Out Of Office"), fmeStatusOutOfOffice,
              chkAutoSyncOutOfOffice, cboAutoSyncOutOfOfficeStatusSys, chkAutoSyncOutOfOfficeReturn,
              cboAutoSyncOutOfOfficeReturnStatusSys);
    layout->addStretch();
}

void frmQVSettings::BuildChatTab()
{
    QWidget* tab = page(vstOptions, QStringLiteral("Chat"));
    auto* layout = new QVBoxLayout(tab);
    chkChatPlaySoundFirst = checkBox(
        QStringLiteral("chkChatPlaySoundFirst"),
        QStringLiteral("Play Sound For 1st Chat Message Received Only"),
        QStringLiteral("If checked, the sound selected below will play only for the 1st chat "
                       "message you receive for each person"),
        tab);
    chkChatPlaySoundAlways = checkBox(
        QStringLiteral("chkChatPlaySoundAlways"),
        QStringLiteral("Play Sound For Each Chat Message Received"),
        QStringLiteral("If checked, the sound selected below will play each time you receive a "
                       "chat message"),
        tab);
    txtChatSoundFile = textBox(QStringLiteral("txtChatSoundFile"), 200, QString(), tab);
    cmdChatSoundFileSearch =
        button(QStringLiteral("cmdChatSoundFileSearch"), QStringLiteral("..."), tab);
    chkChatDisplayDateTimeStamp = checkBox(
        QStringLiteral("chkChatDisplayDateTimeStamp"), QStringLiteral("Display Date/Time Stamp"),
        QStringLiteral("If checked, a date and time stamp is shown for each chat message received"),
        tab);
    chkChatOpenMinimized = checkBox(
        QStringLiteral("chkChatOpenMinimized"), QStringLiteral("Always Open Minimized"),
        QStringLiteral("If checked, the first message you receive from someone will open minimized "
                       "to your taskbar"),
        tab);
    auto* font = new QGroupBox(QStringLiteral("Chat Font"), tab);
    auto* fontLayout = new QFormLayout(font);
    txtChatFontSize = textBox(QStringLiteral("txtChatFontSize"), 2, QStringLiteral("8"), font);
    txtChatFontColor = new QVColorBox(font);
    txtChatFontColor->setObjectName(QStringLiteral("txtChatFontColor"));
    cmdChatFontColor = button(QStringLiteral("cmdChatFontColor"), QStringLiteral("..."), font);
    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(txtChatFontColor);
    colorRow->addWidget(cmdChatFontColor);
    fontLayout->addRow(QStringLiteral("Size:"), txtChatFontSize);
    fontLayout->addRow(QStringLiteral("Color:"), colorRow);

    layout->addWidget(chkChatPlaySoundFirst);
    layout->addWidget(chkChatPlaySoundAlways);
    layout->addWidget(
        new QLabel(QStringLiteral("Incoming Chat Sound (Empty uses default Windows beep):"), tab));
    auto* soundRow = new QHBoxLayout;
    soundRow->addWidget(txtChatSoundFile);
    soundRow->addWidget(cmdChatSoundFileSearch);
    layout->addLayout(soundRow);
    layout->addWidget(chkChatDisplayDateTimeStamp);
    layout->addWidget(chkChatOpenMinimized);
    layout->addWidget(font);
    layout->addStretch();
}

QList<frmQVSettings::AutoSyncState> frmQVSettings::AutoSyncStates() const
{
    return {
        {fmeStatusFree, chkAutoSyncFree, cboAutoSyncFreeStatusSys, chkAutoSyncFreeReturn,
         cboAutoSyncFreeReturnStatusSys, &QVSettings::AutoSyncFreeStatusSys,
         &QVSettings::AutoSyncFreeReturnStatusSys},
        {fmeStatusTentative, chkAutoSyncTentative, cboAutoSyncTentativeStatusSys,
         chkAutoSyncTentativeReturn, cboAutoSyncTentativeReturnStatusSys,
         &QVSettings::AutoSyncTentativeStatusSys, &QVSettings::AutoSyncTentativeReturnStatusSys},
        {fmeStatusBusy, chkAutoSyncBusy, cboAutoSyncBusyStatusSys, chkAutoSyncBusyReturn,
         cboAutoSyncBusyReturnStatusSys, &QVSettings::AutoSyncBusyStatusSys,
         &QVSettings::AutoSyncBusyReturnStatusSys},
        {fmeStatusOutOfOffice, chkAutoSyncOutOfOffice, cboAutoSyncOutOfOfficeStatusSys,
         chkAutoSyncOutOfOfficeReturn, cboAutoSyncOutOfOfficeReturnStatusSys,
         &QVSettings::AutoSyncOutOfOfficeStatusSys,
         &QVSettings::AutoSyncOutOfOfficeReturnStatusSys},
    };
}

qint32 frmQVSettings::ViewChoice() const
{
    return optMiniView->isChecked() ? 2 : 1;
}

bool frmQVSettings::ExitShutdown() const
{
    return optExitShutdown->isChecked();
}

void frmQVSettings::SetExitShutdown(bool value)
{
    (value ? optExitShutdown : optExitMinimize)->setChecked(true);
}

bool frmQVSettings::LeftClickShowMenu() const
{
    return optLeftClickMenuOptions->isChecked();
}

void frmQVSettings::SetLeftClickShowMenu(bool value)
{
    (value ? optLeftClickMenuOptions : optLeftClickStatusUpdate)->setChecked(true);
}

void frmQVSettings::Form_Load()
{
    modQVRegistry::RegistryLoad();
    FillLocations();
    EnableIdleControls(false);
    vstOptions->setCurrentIndex(0);
}

void frmQVSettings::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void frmQVSettings::Form_Unload(int&)
{
    blnAutoSyncSettingsLoaded = false;
}

void frmQVSettings::cmdCancel_Click()
{
    close();
}
