#pragma once

#include "QVContact.h"
#include "QVForm.h"

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class QVWebBrowser;

// One colleague's organisation, work contact data and picture, and their home contact data
// when their user record shows it. Topmost and modeless; reloads the contact from the server
// each time it shows one. Esc closes it like Close.
class frmQVContactDetails : public QVForm<frmQVContactDetails, QDialog>
{
    Q_OBJECT

public:
    frmQVContactDetails();

    // Shows the window with that contact: loads it on first use, otherwise shows the new
    // contact in the open window and brings it to the front.
    static void ShowContact(const QVContact& contact);

    // Reloads SelectedContact, fills the labels, lays the window out, loads the picture.
    void LoadUserInfo();
    // Writes the picture page and shows it.
    void LoadContactPicture();
    // The picture page: "picture.html" in the user's data folder.
    static QString PicturePagePath();
    // The one line of the picture page for a picture location (empty: none).
    static QString PicturePageLine(const QString& webAddress, const QString& pictureLocation);

    void cmdClose_Click();
    // The clicks on the two e-mail values.
    void lblEmail_Click();
    void lblHomeEmail_Click();

    QVContact SelectedContact;

    QFrame* fmeUserPicture = nullptr;
    QVWebBrowser* webContactPicture = nullptr;
    QFrame* fmeContactInfo = nullptr;
    QLabel* lblOrganizationName = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblPhone = nullptr;
    QLabel* lblExtensionReturned = nullptr;
    QLabel* lblFax = nullptr;
    QLabel* lblCell = nullptr;
    QLabel* lblPager = nullptr;
    QLabel* lblEmail = nullptr;
    QLabel* lblHomeAddress = nullptr;
    QLabel* lblHomeCity = nullptr;
    QLabel* lblHomePhone = nullptr;
    QLabel* lblHomeFax = nullptr;
    QLabel* lblHomeEmail = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    // Takes an e-mail value of the window; it starts nothing.
    static void MailTo(const QString& strAddress);
    QLabel* addLabel(QWidget* parent, const QString& name, int left, int top, int width,
                     bool heading = false);

    // The home box with its headings and value labels.
    QList<QWidget*> m_homeBlock;
};
