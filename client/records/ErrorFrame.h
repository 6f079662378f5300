#pragma once

#include "QVError.h"
#include "modQVErrorManagement.h"

#include <QString>

// The error frame of a procedure that runs step by step: a step that fails goes to the central
// error handler under the procedure's name and runs again when the handler answers 1; any other
// answer ends the procedure, and so does error 91 at once, without a report. Once the procedure
// has ended, further steps do nothing.
class ErrorFrame
{
public:
    explicit ErrorFrame(QString strProcedure) : m_procedure(std::move(strProcedure)) {}

    // Answers whether the step completed.
    template <class F> bool Step(F&& body)
    {
        while (!m_ended) {
            try {
                body();
                return true;
            } catch (const QVError& error) {
                if (error.Number() == QVError::ObjectNotSet ||
                    modQVErrorManagement::ManageError(m_procedure, error) != 1)
                    m_ended = true;
            } catch (const std::exception& error) {
                if (modQVErrorManagement::ManageError(m_procedure, QString::fromUtf8(error.what()),
                                                      QVError::Internal) != 1)
                    m_ended = true;
            }
        }
        return false;
    }

    bool Ended() const { return m_ended; }

private:
    QString m_procedure;
    bool m_ended = false;
};
