#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

typedef struct ldap LDAP;

// A directory service reached over LDAP: bind, list the entries right under a container, and
// read their class and attributes.
namespace directory
{

struct Entry {
    QString dn;
    // The value of the entry's relative name: "Ann Lee" for "CN=Ann Lee,OU=Sales,DC=ex,DC=com".
    QString name;
    // The entry's structural class in lower case: "user", "computer", "organizationalunit".
    QString className;
    // The first value of each attribute read, under its name in lower case.
    QHash<QString, QString> attributes;

    // The value of an attribute (any case); empty when the entry has none.
    QString attribute(const QString& attributeName) const
    {
        return attributes.value(attributeName.toLower());
    }
};

// "ldap://host" or "ldap://host:port" for a server typed as "host" or "host:port"; the host
// is a name of letters, digits, hyphens and dots. Empty for anything else.
QString ServerUrl(const QString& server);

// "DC=first,DC=second" for the dotted domain "first.second": two labels or more, each of
// letters, digits and hyphens. Empty for anything else.
QString BaseDn(const QString& domain);

// True when the user holds a Kerberos ticket cache (KRB5CCNAME, or the default file cache).
bool HasKerberosTicket();

class Directory
{
public:
    // Entries read from one container at most, over all its pages.
    static constexpr int kMaxChildren = 100000;

    Directory() = default;
    ~Directory();
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;

    // Connects to the server, starts TLS when the server offers it, and binds: through SASL
    // GSSAPI when the user holds a Kerberos ticket and the server offers it, anonymously
    // otherwise. On failure gives false and errorString() tells why.
    bool open(const QString& server);
    bool isOpen() const { return m_ldap != nullptr; }
    QString errorString() const { return m_error; }
    // How the connection was bound: "GSSAPI" or "anonymous"; and whether it runs over TLS.
    QString bindMethod() const { return m_bindMethod; }
    bool usesTls() const { return m_tls; }

    // The entries right under dn, in the order the server gives them, read in pages, each with
    // the attributes named (and its classes). False on failure, with errorString().
    bool children(const QString& dn, const QStringList& attributeNames, QList<Entry>& entries);

    void close();

private:
    bool fail(const QString& reason, int code);
    QStringList rootValues(const char* attributeName);

    LDAP* m_ldap = nullptr;
    QString m_error;
    QString m_bindMethod;
    bool m_tls = false;
};

} // namespace directory
