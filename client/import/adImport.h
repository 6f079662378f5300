#pragma once

#include <QSet>
#include <QStringList>
#include <QWidget>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTemporaryFile;
class SpreadGrid;

namespace directory
{
class Directory;
}

// The directory-service user list of the import wizard: lists the users of a domain, lets the
// administrator tick them and give them a default password, and writes the ticked users as the
// comma-separated directory import file.
class adImport : public QWidget
{
    Q_OBJECT

public:
    explicit adImport(QWidget* parent = nullptr);
    ~adImport() override;

    // 1 when a row is ticked, else 0.
    int CheckSelectedUsers() const;
    // Writes the directory import file at strFileNameLoc (mode 0600), after asking whether to
    // replace a file already there. Throws a QVError when the file cannot be written.
    void BuildADOutputFile(QString& strFileNameLoc);
    // The directory import file of the wizard: a private file (mode 0600) in the user's runtime
    // folder, removed when the object goes. Throws a QVError when it cannot be written.
    std::unique_ptr<QTemporaryFile> WriteImportFile() const;
    // The search that Go starts.
    void GetExtendedADUserInfo();

    // The directory import file's text: the heading line, the ticked rows, an empty last line.
    QString OutputText() const;

    QLineEdit* txtServer = nullptr;
    QLineEdit* txtDomain = nullptr;
    QPushButton* cmdGo = nullptr;
    QPushButton* cmdClear = nullptr;
    SpreadGrid* sprADImport = nullptr;
    QComboBox* cboDefaultPassword = nullptr;
    QPushButton* cmdApplyPassword = nullptr;
    QPushButton* cmdSelectAll = nullptr;
    QPushButton* cmdSaveToFile = nullptr;

    // A row's default password as the file receives it (the list shows it masked).
    QString Password(int row) const { return m_passwords.value(row - 1); }

private:
    void UserControl_Initialize();
    // Walks the entries under the container dn, depth first, and lists their users.
    void ReadDirectoryContainer(directory::Directory& ldap, const QString& dn, int depth);
    void AddUserRow(const QStringList& values);
    void SetPassword(int row, const QString& password);

    void cmdGo_Click();
    void cmdClear_Click();
    void cmdApplyPassword_Click();
    void cmdSelectAll_Click();
    void cmdSaveToFile_Click();
    void cboDefaultPassword_KeyPress(qint16& KeyAscii);

    qint32 lngRowsBeforeSearch = 0;
    // The names of rows 1 to lngRowsBeforeSearch, for the search running.
    QSet<QString> m_namesBeforeSearch;
    QStringList m_passwords;
};
