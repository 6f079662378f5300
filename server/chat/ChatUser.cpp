#include "ChatUser.h"

QString ChatUser::identity() const
{
    return userName + QString::number(userSys);
}

bool sameChatIdentity(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
