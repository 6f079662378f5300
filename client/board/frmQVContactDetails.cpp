#include "frmQVContactDetails.h"

#include "QVCancelRole.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "QVWebBrowser.h"
#include "Twips.h"
#include "WindowFlags.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTextDocument>

namespace
{

constexpr int kWidth = 9060;
constexpr int kHeightWithHome = 8160;
constexpr int kHeightWithoutHome = 5300;
constexpr int kCloseTopWithHome = 7035;
constexpr int kCloseWidth = 1200;
constexpr int kCloseHeight = 480;
constexpr int kLabelHeight = 285;
constexpr int kHeadingWidth = 900;

void place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                        TwipsToPixels(height));
}

QFont detailsFont(bool bold, qreal points = 9.75)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QFrame* roundedBox(QWidget* parent, int left, int top, int height)
{
    auto* box = new QFrame(parent);
    box->setStyleSheet(QStringLiteral("background-color: rgb(192, 192, 255); border-radius: 8px;"));
    place(box, left, top, 4545, height);
    return box;
}

// A value label shows other people's text as it is, and the same text as its tool tip.
void setValue(QLabel* label, const QString& text)
{
    label->setText(text);
    label->setToolTip(text.isEmpty() ? QString() : Qt::convertFromPlainText(text));
}

} // namespace

frmQVContactDetails::frmQVContactDetails()
{
    setObjectName(QStringLiteral("frmQVContactDetails"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Contact Details"));
    setModal(false);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    setFixedSize(TwipsToPixels(kWidth), TwipsToPixels(kHeightWithoutHome));

    fmeUserPicture = new QFrame(this);
    fmeUserPicture->setObjectName(QStringLiteral("fmeUserPicture"));
    place(fmeUserPicture, 150, 165, 4000, 4000);
    webContactPicture = new QVWebBrowser(fmeUserPicture);
    webContactPicture->setObjectName(QStringLiteral("webContactPicture"));
    webContactPicture->setFrameShape(QFrame::NoFrame);
    webContactPicture->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    webContactPicture->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    place(webContactPicture, -30, 0, 5265, 4200);

    fmeContactInfo = new QFrame(this);
    fmeContactInfo->setObjectName(QStringLiteral("fmeContactInfo"));
    place(fmeContactInfo, 4320, 60, 4600, 6825);
    roundedBox(fmeContactInfo, 30, 330, 3285);
    QFrame* homeBox = roundedBox(fmeContactInfo, 30, 3750, 3030);

    lblOrganizationName =
        addLabel(fmeContactInfo, QStringLiteral("lblOrganizationName"), 67, 30, 4470, true);
    lblOrganizationName->setAlignment(Qt::AlignCenter);

    QWidget* info = fmeContactInfo;
    const auto heading = [this, info](const QString& text, int left, int top) {
        QLabel* label = addLabel(info, QString(), left, top, kHeadingWidth, true);
        label->setText(text);
        return label;
    };
    heading(QStringLiteral("Name:"), 180, 540);
    lblName = addLabel(info, QStringLiteral("lblName"), 1080, 540, 3390);
    heading(QStringLiteral("Title:"), 180, 975);
    lblTitle = addLabel(info, QStringLiteral("lblTitle"), 1080, 975, 3390);
    heading(QStringLiteral("Phone:"), 180, 1440);
    lblPhone = addLabel(info, QStringLiteral("lblPhone"), 1080, 1440, 1470);
    heading(QStringLiteral("Ext:"), 2670, 1440);
    lblExtensionReturned = addLabel(info, QStringLiteral("lblExtensionReturned"), 3240, 1440, 1185);
    heading(QStringLiteral("Fax:"), 180, 1860);
    lblFax = addLabel(info, QStringLiteral("lblFax"), 1080, 1860, 3390);
    heading(QStringLiteral("Cell:"), 180, 2310);
    lblCell = addLabel(info, QStringLiteral("lblCell"), 1080, 2310, 3390);
    heading(QStringLiteral("Pager:"), 180, 2775);
    lblPager = addLabel(info, QStringLiteral("lblPager"), 1080, 2775, 3390);
    heading(QStringLiteral("E-Mail:"), 180, 3195);
    lblEmail = addLabel(info, QStringLiteral("lblEmail"), 1080, 3195, 3390);

    QLabel* homeTitle = heading(QStringLiteral("Home Information"), 180, 3885);
    homeTitle->setFont(detailsFont(true, 12));
    place(homeTitle, 180, 3885, 4275, 330);
    QLabel* address = heading(QStringLiteral("Address:"), 180, 4365);
    place(address, 180, 4365, 4275, kLabelHeight);
    m_homeBlock = {homeBox, homeTitle, address};
    lblHomeAddress = addLabel(info, QStringLiteral("lblHomeAddress"), 180, 4620, 4275);
    lblHomeCity = addLabel(info, QStringLiteral("lblHomeCity"), 180, 4890, 4275);
    m_homeBlock << heading(QStringLiteral("Phone:"), 180, 5400);
    lblHomePhone = addLabel(info, QStringLiteral("lblHomePhone"), 1080, 5400, 3480);
    m_homeBlock << heading(QStringLiteral("Fax:"), 180, 5835);
    lblHomeFax = addLabel(info, QStringLiteral("lblHomeFax"), 1080, 5835, 3480);
    m_homeBlock << heading(QStringLiteral("E-Mail:"), 180, 6270);
    lblHomeEmail = addLabel(info, QStringLiteral("lblHomeEmail"), 1080, 6270, 3480);
    m_homeBlock << lblHomeAddress << lblHomeCity << lblHomePhone << lblHomeFax << lblHomeEmail;
    for (QWidget* widget : std::as_const(m_homeBlock))
        widget->hide();

    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    place(cmdClose, 0, 0, kCloseWidth, kCloseHeight);
    connect(cmdClose, &QPushButton::clicked, this, &frmQVContactDetails::cmdClose_Click);
    new QVCancelRole(this, cmdClose);
    lblEmail->installEventFilter(this);
    lblHomeEmail->installEventFilter(this);
}

bool frmQVContactDetails::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == lblEmail)
            lblEmail_Click();
        else if (watched == lblHomeEmail)
            lblHomeEmail_Click();
    }
    return QDialog::eventFilter(watched, event);
}

void frmQVContactDetails::cmdClose_Click()
{
    close();
}

void frmQVContactDetails::lblEmail_Click()
{
    MailTo(lblEmail->text());
}

void frmQVContactDetails::lblHomeEmail_Click()
{
    MailTo(lblHomeEmail->text());
}

void frmQVContactDetails::MailTo(const QString& strAddress)
{
    // A click on an address starts nothing.
    Q_UNUSED(strAddress);
}

QLabel* frmQVContactDetails::addLabel(QWidget* parent, const QString& name, int left, int top,
                                      int width, bool heading)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(detailsFont(heading));
    label->setAttribute(Qt::WA_TranslucentBackground);
    place(label, left, top, width, kLabelHeight);
    return label;
}

void frmQVContactDetails::ShowContact(const QVContact& contact)
{
    const bool loaded = IsLoaded();
    frmQVContactDetails& form = Form();
    form.SelectedContact = contact;
    if (loaded)
        form.LoadUserInfo();
    else
        form.Form_Load();
    form.show();
    form.raise();
    form.activateWindow();
}

void frmQVContactDetails::Form_Load()
{
    desktop::SetStaysOnTop(this, true);
    LoadUserInfo();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmQVContactDetails::LoadUserInfo()
{
    SelectedContact.LoadContactDetails(-1);
    const QVContact& c = SelectedContact;
    setValue(lblOrganizationName, c.OrganizationName);
    setValue(lblName, c.FullName());
    setValue(lblTitle, c.Position);
    setValue(lblPhone, c.PhoneNumber);
    setValue(lblExtensionReturned, c.Extension);
    setValue(lblFax, c.Fax);
    setValue(lblCell, c.Cell);
    setValue(lblPager, c.Pager);
    setValue(lblEmail, c.EmailAddress);

    const bool home = c.ShowHomeInfo == 1;
    for (QWidget* widget : std::as_const(m_homeBlock))
        widget->setVisible(home);
    int height = kHeightWithoutHome;
    int closeTop = kHeightWithoutHome - kCloseHeight - 600;
    if (home) {
        setValue(lblHomeAddress, c.HomeAddress);
        setValue(lblHomeCity,
                 c.HomeCity + QStringLiteral(", ") + c.HomeState + QLatin1Char(' ') + c.HomeZip);
        setValue(lblHomePhone, c.HomePhoneNumber);
        setValue(lblHomeFax, c.HomeFax);
        setValue(lblHomeEmail, c.HomeEMailAddress);
        height = kHeightWithHome;
        closeTop = kCloseTopWithHome;
    }
    setFixedSize(TwipsToPixels(kWidth), TwipsToPixels(height));
    place(cmdClose, kWidth / 2 - kCloseWidth / 2, closeTop, kCloseWidth, kCloseHeight);
    LoadContactPicture();
}

QString frmQVContactDetails::PicturePagePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("picture.html"));
}

QString frmQVContactDetails::PicturePageLine(const QString& webAddress,
                                             const QString& pictureLocation)
{
    if (pictureLocation.isEmpty())
        return QStringLiteral("<dd>No Picture Available");
    const QString address = webAddress + QLatin1Char('/') + pictureLocation;
    return QStringLiteral("<img src=\"") + address.toHtmlEscaped() +
           QStringLiteral("\" HEIGHT=240 WIDTH=240>");
}

void frmQVContactDetails::LoadContactPicture()
{
    const QString path = PicturePagePath();
    bool ready = QDir().mkpath(QFileInfo(path).path());
    if (ready && QFile::exists(path))
        ready = QFile::remove(path);
    if (ready) {
        QFile page(path);
        if (page.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            const QString line =
                PicturePageLine(QVMain::Settings().WebAddress(), SelectedContact.PictureLocation);
            page.write((line + QStringLiteral("\r\n")).toUtf8());
        }
    }
    webContactPicture->Navigate(path);
}
