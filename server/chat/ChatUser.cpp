/*
 * Builds a user's chat identity and compares identities by their case-folded form.
 */
#include "ChatUser.h"

QString ChatUser::identity() const
{
    return userName + QString::number(userSys);
}

QString chatIdentityKey(const QString& identity)
{
    return identity.toCaseFolded();
}

bool sameChatIdentity(const QString& a, const QString& b)
{
    return chatIdentityKey(a) == chatIdentityKey(b);
}
