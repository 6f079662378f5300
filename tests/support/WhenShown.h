#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

// Runs `during` once the modal window W is up (a gateway request before it runs events too).
template <class W> void WhenShown(const std::function<void(W&)>& during)
{
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, during] {
        W* window = W::IfLoaded();
        if (!window || !window->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        during(*window);
    });
    poll->start();
}
