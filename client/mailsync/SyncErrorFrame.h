#pragma once

#include "QVError.h"
#include "modOutlookCalendar.h"
#include "modQVErrorManagement.h"

#include <QString>
#include <algorithm>
#include <initializer_list>

namespace mailsync
{

// Runs body under the error frame of a synchronisation procedure: an error goes to the central
// handler under the procedure's name and body runs again on its answer 1. Any error while
// blnCancelSync is set, and the numbers in silent (by default error 91, a request the
// gateway has already told of), end the procedure without a report. Answers whether body
// completed.
template <class F>
bool SyncFrame(const QString& procedure, F&& body,
               std::initializer_list<qint32> silent = {QVError::ObjectNotSet})
{
    for (;;) {
        try {
            body();
            return true;
        } catch (const QVError& error) {
            if (blnCancelSync ||
                std::find(silent.begin(), silent.end(), error.Number()) != silent.end() ||
                modQVErrorManagement::ManageError(procedure, error) != 1)
                return false;
        }
    }
}

} // namespace mailsync
