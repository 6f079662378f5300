/*
 * Keeps one receiver for each request class. The templates give each class its own static pointer
 * and silent default. The pointer is not owned, so whoever installs an object must install nullptr
 * before that object is destroyed.
 */
#include "QVResourceTreeRequests.h"

namespace
{

template <class T> T*& installed()
{
    static T* requests = nullptr;
    return requests;
}

template <class T> T& current()
{
    static T silent;
    return installed<T>() ? *installed<T>() : silent;
}

} // namespace

void QVCalendarResourceRequests::Install(QVCalendarResourceRequests* requests)
{
    installed<QVCalendarResourceRequests>() = requests;
}

QVCalendarResourceRequests& QVCalendarResourceRequests::Current()
{
    return current<QVCalendarResourceRequests>();
}

void QVWizardResourceRequests::Install(QVWizardResourceRequests* requests)
{
    installed<QVWizardResourceRequests>() = requests;
}

QVWizardResourceRequests& QVWizardResourceRequests::Current()
{
    return current<QVWizardResourceRequests>();
}
