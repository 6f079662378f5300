#pragma once

#include <QRadioButton>

namespace controls
{

// Connects an option button's Click: raised each time the option becomes the chosen one, by
// the user or by the program setting it, as the option buttons the windows were written for
// (a window that sets its design state or a stored choice runs the handlers the user's click
// would). Clearing an option, and setting one already chosen, raise nothing.
template <class Receiver>
QMetaObject::Connection ConnectOptionClick(QRadioButton* option, Receiver* receiver,
                                           void (Receiver::*click)())
{
    return QObject::connect(option, &QRadioButton::toggled, receiver,
                            [receiver, click](bool chosen) {
                                if (chosen)
                                    (receiver->*click)();
                            });
}

} // namespace controls
